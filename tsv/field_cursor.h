#pragma once
// Walks the tab-separated fields of one line from left to right. Tabs are found sixteen bytes at a
// time, and fields that are skipped are counted by their tabs without being looked at, so a row costs
// little more than reading it up to the last column that matters.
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

inline constexpr std::size_t kChunk = 16;

// Bit i set where byte i of the 16 bytes at `data` is a tab. Eight bytes at a time, any CPU.
inline std::uint32_t TabMaskPortable(const char* data) {
    std::uint32_t mask = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
        for (std::size_t half = 0; half < 2; ++half) {
            std::uint64_t word;
            std::memcpy(&word, data + 8 * half, 8);
            const std::uint64_t x = word ^ 0x0909090909090909ULL;
            // The high bit of a byte is set exactly where that byte of x is zero (no carry between bytes).
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
            // Gather the eight high bits into one byte, byte 0 to bit 0.
            const auto bits = static_cast<std::uint32_t>(((zero >> 7) * 0x0102040810204080ULL) >> 56);
            mask |= bits << (8 * half);
        }
    } else {
        for (std::size_t i = 0; i < kChunk; ++i) mask |= static_cast<std::uint32_t>(data[i] == '\t') << i;
    }
    return mask;
}

// The same, with one vector compare where the CPU has SSE2 (every x86-64).
inline std::uint32_t TabMask(const char* data) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))));
#else
    return TabMaskPortable(data);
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
            if (tabs > 0) m_start = TakeTabs(tabs) + 1;
            m_index = index;
            m_end = kUnknown;
        }
        return m_start < m_size;
    }

    // The current field, once MoveTo has returned true for it.
    std::string_view Field() {
        if (m_end == kUnknown) m_end = TakeTabs(1);
        return std::string_view(m_data + m_start, m_end - m_start);
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

    // Takes `count` (at least 1) further tabs and returns the offset of the last one taken, or the line
    // length when the line has fewer.
    std::size_t TakeTabs(std::size_t count) {
        for (;;) {
            const auto inChunk = static_cast<std::size_t>(std::popcount(m_mask));
            if (count <= inChunk) {
                for (; count > 1; --count) m_mask &= m_mask - 1;
                const std::size_t offset = m_chunk + static_cast<std::size_t>(std::countr_zero(m_mask));
                m_mask &= m_mask - 1;
                return offset;
            }
            count -= inChunk;
            if (m_size - m_chunk <= tab_scan::kChunk) {
                m_chunk = m_size;
                m_mask = 0;
                return m_size;
            }
            m_chunk += tab_scan::kChunk;
            LoadChunk();
        }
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
    std::uint32_t m_mask = 0;
    std::size_t m_index = 0;     // the current field
    std::size_t m_start = 0;     // where it starts
    std::size_t m_end = kUnknown;  // where it ends (its tab or the line end), once found
};
