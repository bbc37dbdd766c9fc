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

// Bit i set where byte i of the 64 bytes at `data` is a tab. Eight bytes at a time, any CPU.
inline std::uint64_t TabMaskPortable(const char* data) {
    std::uint64_t mask = 0;
    for (std::size_t word = 0; word < kChunk / 8; ++word) {
        std::uint64_t bits = 0;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
            std::uint64_t bytes;
            std::memcpy(&bytes, data + 8 * word, 8);
            const std::uint64_t x = bytes ^ 0x0909090909090909ULL;
            // The high bit of a byte is set exactly where that byte of x is zero (no carry between bytes).
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
            // Gather the eight high bits into one byte, byte 0 to bit 0.
            bits = ((zero >> 7) * 0x0102040810204080ULL) >> 56;
        } else {
            for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(data[8 * word + i] == '\t') << i;
        }
        mask |= bits << (8 * word);
    }
    return mask;
}

// The same, with vector compares where the CPU has SSE2 (every x86-64).
inline std::uint64_t TabMask(const char* data) {
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    std::uint64_t mask = 0;
    for (std::size_t part = 0; part < kChunk / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * part));
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
        mask |= static_cast<std::uint64_t>(bits) << (16 * part);
    }
    return mask;
#else
    return TabMaskPortable(data);
#endif
}

// Set bits of `x`, without relying on a population-count instruction that the target may lack.
inline std::size_t CountBits(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<std::size_t>((x * 0x0101010101010101ULL) >> 56);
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

    // The current field, once MoveTo has returned true for it.
    std::string_view Field() {
        if (m_end == kUnknown) m_end = NextTab();
        return std::string_view(m_data + m_start, m_end - m_start);
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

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

    void LoadChunk() {
        const std::size_t left = m_size - m_chunk;
        if (left >= tab_scan::kChunk) {
            m_mask = tab_scan::TabMask(m_data + m_chunk);
            return;
        }
        // The line's last bytes: read them from a copy, never past the line. Zero is no tab.
        char tail[tab_scan::kChunk] = {};
        if (left > 0) std::memcpy(tail, m_data + m_chunk, left);
        m_mask = tab_scan::TabMask(tail);
    }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_chunk = 0;     // offset of the chunk whose tabs not yet taken are in m_mask
    std::uint64_t m_mask = 0;
    std::size_t m_index = 0;     // the current field
    std::size_t m_start = 0;     // where it starts
    std::size_t m_end = kUnknown;  // where it ends (its tab or the line end), once found
};
