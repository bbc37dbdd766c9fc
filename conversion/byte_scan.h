#pragma once
// Byte masks of 64-byte chunks: bit i is set where byte i is the byte sought. Everything that looks for
// tabs or line ends in bulk (the field cursor, the line counter) is built on these, so the vector code
// exists once.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemox {

inline constexpr std::size_t kScanChunk = 64;

// Bit i set where byte i of the 64 bytes at `data` is `byte`. Eight bytes at a time, any CPU.
inline std::uint64_t ByteMaskPortable(const char* data, char byte) {
    std::uint64_t mask = 0;
    for (std::size_t word = 0; word < kScanChunk / 8; ++word) {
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
    static_assert(kScanChunk == 64);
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
    if (left >= kScanChunk) return ByteMask(line + offset, byte);
    if (left == 0) return 0;
    if (size >= kScanChunk) return ByteMask(line + size - kScanChunk, byte) >> (kScanChunk - left);
    char tail[kScanChunk] = {};
    std::memcpy(tail, line + offset, left);
    return ByteMask(tail, byte);
}

// Tabs among the 64 bytes at `data`, counted without building their mask: the compares are summed
// sixteen bytes at a time and the sums added up by one sum of differences.
inline std::size_t CountTabs(const char* data) {
#if defined(__SSE2__)
    static_assert(kScanChunk == 64);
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
    return static_cast<std::size_t>(std::popcount(TabMaskPortable(data)));
#endif
}

}  // namespace vemox
