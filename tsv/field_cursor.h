#pragma once
// Walks the tab-separated fields of one line from left to right. Tabs are found 64 bytes at a time, and
// fields that are skipped are counted by their tabs without being looked at, so a row costs little
// more than reading it up to the last column that matters.
//
// Field k starts after the k-th tab and exists only when it starts before the end of the line: an
// empty line has no field, an empty field between two tabs is a field, and a tab at the very end of a
// line adds no field.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tab_scan {

inline constexpr std::size_t kChunk = 64;

// Bit i set where byte i of the 64 bytes at `data` is `byte`. Eight bytes at a time, any CPU.
inline std::uint64_t ByteMaskPortable(const char* data, char byte) {
    std::uint64_t mask = 0;
    for (std::size_t word = 0; word < kChunk / 8; ++word) {
        std::uint64_t bits = 0;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
            std::uint64_t bytes;
            std::memcpy(&bytes, data + 8 * word, 8);
            const std::uint64_t x = bytes ^ (0x0101010101010101ULL * static_cast<unsigned char>(byte));
            // The high bit of a byte is set exactly where that byte of x is zero (no carry between bytes).
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
            // Gather the eight high bits into one byte, byte 0 to bit 0.
            bits = ((zero >> 7) * 0x0102040810204080ULL) >> 56;
        } else {
            for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(data[8 * word + i] == byte) << i;
        }
        mask |= bits << (8 * word);
    }
    return mask;
}

// The same, with vector compares where the CPU has SSE2 (every x86-64).
inline std::uint64_t ByteMask(const char* data, char byte) {
#if defined(__SSE2__)
    static_assert(kChunk == 64);
    const __m128i wanted = _mm_set1_epi8(byte);
    const auto part = [&](std::size_t offset) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))));
    };
    return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
#else
    return ByteMaskPortable(data, byte);
#endif
}

inline std::uint64_t TabMaskPortable(const char* data) { return ByteMaskPortable(data, '\t'); }
inline std::uint64_t TabMask(const char* data) { return ByteMask(data, '\t'); }

// ByteMask of the 64 bytes of a line of `size` bytes from `offset` on, never reading past the line:
// bits past its end are zero. A chunk that overhangs the end is read as the line's last 64 bytes,
// shifted (a copy would cost a stalled load on every row); only a shorter line is copied.
inline std::uint64_t ByteMaskAt(const char* line, std::size_t size, std::size_t offset, char byte) {
    const std::size_t left = size - offset;
    if (left >= kChunk) return ByteMask(line + offset, byte);
    if (left == 0) return 0;
    if (size >= kChunk) return ByteMask(line + size - kChunk, byte) >> (kChunk - left);
    char tail[kChunk] = {};
    std::memcpy(tail, line + offset, left);
    return ByteMask(tail, byte);
}

// Set bits of `x`, without relying on a population-count instruction that the target may lack.
inline std::size_t CountBits(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<std::size_t>((x * 0x0101010101010101ULL) >> 56);
}

// Tabs among the 64 bytes at `data`, counted without building their mask: the compares are summed
// sixteen bytes at a time and the sums added up by one sum of differences.
inline std::size_t CountTabs(const char* data) {
#if defined(__SSE2__)
    static_assert(kChunk == 64);
    const __m128i tab = _mm_set1_epi8('\t');
    const auto part = [&](std::size_t offset) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset)), tab);
    };
    // Each compare is -1 where a tab is: the negated sum of four counts at most 4 per byte.
    const __m128i tabs = _mm_sub_epi8(_mm_setzero_si128(),
                                      _mm_add_epi8(_mm_add_epi8(part(0), part(16)), _mm_add_epi8(part(32), part(48))));
    const __m128i sums = _mm_sad_epu8(tabs, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
#else
    return CountBits(TabMaskPortable(data));
#endif
}

}  // namespace tab_scan

class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : m_data(line.data()), m_size(line.size()) { LoadChunk(); }

    // Moves forward to field `index`, which must not lie before the current one. False when the line
    // has no such field.
    bool MoveTo(std::size_t index) {
        if (index != m_index) {
            std::size_t tabs = index - m_index;
            if (m_end != kUnknown) {
                // The current field's end is known: the next field starts right after it.
                m_start = m_end + 1;
                --tabs;
            }
            if (tabs > 0) m_start = (tabs == 1 ? NextTab() : TakeTabs(tabs)) + 1;
            m_index = index;
            m_end = kUnknown;
        }
        return m_start < m_size;
    }

    // The most fields that TakeSingleByteFields takes at once: they and their tabs fill one mask.
    static constexpr std::size_t kMostSingleByteFields = tab_scan::kChunk / 2;

    // Takes `count` (1 to kMostSingleByteFields) fields from the current one on at once, when each of
    // them is exactly one byte long: bit i of `ones` is then set where the i-th of them is "1", and the
    // cursor stands on the last of them. Otherwise false, with the cursor left as it was. Adjacent
    // AOI-hit columns ("0" or "1" each) are read so without walking from field to field.
    bool TakeSingleByteFields(std::size_t count, std::uint64_t& ones) {
        const std::size_t span = 2 * count - 1;  // the fields and the tabs between them
        if (m_start >= m_size || m_size - m_start < span) return false;
        const std::uint64_t tabs = tab_scan::ByteMaskAt(m_data, m_size, m_start, '\t');
        const std::uint64_t inSpan = (std::uint64_t{1} << span) - 1;
        constexpr std::uint64_t kOddBytes = 0xAAAAAAAAAAAAAAAAULL;
        // A tab after every field but the last, and the last ended by a tab or the line end.
        if ((tabs & inSpan) != (kOddBytes & inSpan)) return false;
        if (m_start + span < m_size && ((tabs >> span) & 1) == 0) return false;
        ones = 0;
        const std::uint64_t oneBytes = tab_scan::ByteMaskAt(m_data, m_size, m_start, '1') & inSpan & ~kOddBytes;
        for (std::uint64_t bits = oneBytes; bits != 0; bits &= bits - 1) {
            ones |= std::uint64_t{1} << (std::countr_zero(bits) / 2);
        }
        m_index += count - 1;
        m_start += span - 1;
        m_end = m_start + 1;
        // The tabs still to take are those after the last field's end.
        m_chunk = m_end < m_size ? m_end + 1 : m_size;
        LoadChunk();
        return true;
    }

    // The current field, once MoveTo has returned true for it.
    std::string_view Field() {
        if (m_end == kUnknown) m_end = NextTab();
        return std::string_view(m_data + m_start, m_end - m_start);
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    static constexpr std::size_t kCountOnlyAbove = 16;

    // The next tab, as TakeTabs(1); short enough to be inlined where the walk goes from field to field.
    std::size_t NextTab() { return m_mask != 0 ? TakeLowestTab() : TakeTabs(1); }

    // Takes `count` (at least 1) further tabs and returns the offset of the last one taken, or the line
    // length when the line has fewer.
    std::size_t TakeTabs(std::size_t count) {
        for (;;) {
            if (m_mask != 0) {
                if (count == 1) return TakeLowestTab();
                const std::size_t inChunk = tab_scan::CountBits(m_mask);
                if (count <= inChunk) {
                    for (; count > 1; --count) m_mask &= m_mask - 1;
                    return TakeLowestTab();
                }
                count -= inChunk;
            }
            // On a long way to the next field, whole chunks with fewer tabs than are still to take are
            // only counted, which costs about half of building their mask and counting its bits.
            while (count > kCountOnlyAbove && m_size - m_chunk >= 2 * tab_scan::kChunk) {
                const std::size_t tabs = tab_scan::CountTabs(m_data + m_chunk + tab_scan::kChunk);
                if (tabs >= count) break;
                count -= tabs;
                m_chunk += tab_scan::kChunk;
            }
            if (m_size - m_chunk <= tab_scan::kChunk) {
                m_chunk = m_size;
                m_mask = 0;
                return m_size;
            }
            m_chunk += tab_scan::kChunk;
            LoadChunk();
        }
    }

    std::size_t TakeLowestTab() {
        const std::size_t offset = m_chunk + static_cast<std::size_t>(std::countr_zero(m_mask));
        m_mask &= m_mask - 1;
        return offset;
    }

    void LoadChunk() { m_mask = tab_scan::ByteMaskAt(m_data, m_size, m_chunk, '\t'); }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_chunk = 0;     // offset of the chunk whose tabs not yet taken are in m_mask
    std::uint64_t m_mask = 0;
    std::size_t m_index = 0;     // the current field
    std::size_t m_start = 0;     // where it starts
    std::size_t m_end = kUnknown;  // where it ends (its tab or the line end), once found
};
