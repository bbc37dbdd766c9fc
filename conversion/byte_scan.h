#pragma once
// Byte masks of 64-byte chunks: bit i is set where byte i is the byte sought. Everything that looks for
// tabs or line ends in bulk (the field cursor, the field splitter, the line counter) is built on these,
// so the vector code exists once, in one kernel per ScanLevel:
//
//   PortableScan  plain C++             Sse2Scan    four 16-byte compares
//   Avx2Scan      two 32-byte compares  Avx512Scan  one 64-byte compare into a mask register
//
// Code that scans is written once, as a template on the kernel, and run through DispatchScan, which
// compiles a copy of it for each level (with that level's instructions allowed) and calls the copy of
// the level chosen for the process (ActiveScanLevel). Nothing else switches on the processor.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "conversion/scan_level.h"
#include "conversion/text_bytes.h"

#if defined(__x86_64__) || defined(_M_X64)
#define VEMOX_SCAN_X86_64 1
#include <immintrin.h>
#else
#define VEMOX_SCAN_X86_64 0
#endif

// The wider levels are compiled per function (target attributes), so the build as a whole still runs
// on any x86-64; g++, mingw-w64's g++ and clang all take the attributes.
#if VEMOX_SCAN_X86_64 && (defined(__GNUC__) || defined(__clang__))
#define VEMOX_SCAN_DISPATCH 1
#define VEMOX_TARGET_AVX2 gnu::target("avx2,popcnt,bmi,bmi2")
#define VEMOX_TARGET_AVX512 gnu::target("avx512f,avx512bw,avx2,popcnt,bmi,bmi2")
// Inlines everything a level's copy calls, so that the kernel's instructions end up in that copy.
#define VEMOX_SCAN_FLATTEN gnu::flatten
#else
#define VEMOX_SCAN_DISPATCH 0
#define VEMOX_SCAN_FLATTEN
#endif

namespace vemox {

inline constexpr std::size_t kScanChunk = 64;

struct PortableScan {
    static constexpr ScanLevel kLevel = ScanLevel::Portable;

    // Bit i set where byte i of the 64 bytes at `data` is `byte`. Eight bytes at a time.
    static std::uint64_t Mask(const char* data, char byte) {
        std::uint64_t mask = 0;
        for (std::size_t word = 0; word < kScanChunk / 8; ++word) {
            std::uint64_t bits = 0;
            if constexpr (std::endian::native == std::endian::little) {
                constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
                std::uint64_t bytes;
                std::memcpy(&bytes, data + 8 * word, 8);
                const std::uint64_t x = bytes ^ (0x0101010101010101ULL * static_cast<unsigned char>(byte));
                // The high bit of a byte is set exactly where that byte of x is zero (no carry between
                // bytes).
                const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
                // Gather the eight high bits into one byte, byte 0 to bit 0.
                bits = ((zero >> 7) * 0x0102040810204080ULL) >> 56;
            } else {
                for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{data[8 * word + i] == byte} << i;
            }
            mask |= bits << (8 * word);
        }
        return mask;
    }
    // Bit i set where byte i is white space in the C locale (IsCWhiteSpace).
    static std::uint64_t SpaceMask(const char* data) {
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < kScanChunk; ++i) {
            mask |= std::uint64_t{IsCWhiteSpace(data[i])} << i;
        }
        return mask;
    }
    static std::size_t CountTabs(const char* data) { return Popcount(Mask(data, '\t')); }
    static std::size_t Popcount(std::uint64_t bits) { return static_cast<std::size_t>(std::popcount(bits)); }
    // `bits` without its lowest `count` set bits (fewer than it has).
    static std::uint64_t DropLowest(std::uint64_t bits, std::size_t count) {
        for (; count > 0; --count) bits &= bits - 1;
        return bits;
    }
};

#if VEMOX_SCAN_X86_64
struct Sse2Scan {
    static constexpr ScanLevel kLevel = ScanLevel::Sse2;

    static __m128i Load(const char* data, std::size_t offset) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
    }
    static std::uint64_t Bits(__m128i matches) { return static_cast<std::uint32_t>(_mm_movemask_epi8(matches)); }
    static std::uint64_t Mask(const char* data, char byte) {
        const __m128i wanted = _mm_set1_epi8(byte);
        const auto part = [&](std::size_t offset) { return Bits(_mm_cmpeq_epi8(Load(data, offset), wanted)); };
        return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
    }
    static std::uint64_t SpaceMask(const char* data) {
        const auto part = [&](std::size_t offset) {
            const __m128i bytes = Load(data, offset);
            // byte - 9 is at most 4 exactly for TAB to CR: then the unsigned minimum with 4 is itself.
            const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(9));
            const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(4)), shifted);
            return Bits(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
        };
        return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
    }
    // Tabs counted without building their mask: each compare is -1 where a tab is, the negated sum of
    // four compares counts at most 4 per byte, and one sum of differences adds those up.
    static std::size_t CountTabs(const char* data) {
        const __m128i tab = _mm_set1_epi8('\t');
        const auto part = [&](std::size_t offset) { return _mm_cmpeq_epi8(Load(data, offset), tab); };
        const __m128i tabs = _mm_sub_epi8(
            _mm_setzero_si128(), _mm_add_epi8(_mm_add_epi8(part(0), part(16)), _mm_add_epi8(part(32), part(48))));
        const __m128i sums = _mm_sad_epu8(tabs, _mm_setzero_si128());
        return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    static std::size_t Popcount(std::uint64_t bits) { return static_cast<std::size_t>(std::popcount(bits)); }
    static std::uint64_t DropLowest(std::uint64_t bits, std::size_t count) {
        return PortableScan::DropLowest(bits, count);
    }
};
#endif

#if VEMOX_SCAN_DISPATCH
struct Avx2Scan {
    static constexpr ScanLevel kLevel = ScanLevel::Avx2;

    [[VEMOX_TARGET_AVX2]] static __m256i Load(const char* data, std::size_t offset) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + offset));
    }
    [[VEMOX_TARGET_AVX2]] static std::uint64_t Bits(__m256i matches) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(matches));
    }
    [[VEMOX_TARGET_AVX2]] static std::uint64_t Mask(const char* data, char byte) {
        const __m256i wanted = _mm256_set1_epi8(byte);
        return Bits(_mm256_cmpeq_epi8(Load(data, 0), wanted)) | Bits(_mm256_cmpeq_epi8(Load(data, 32), wanted)) << 32;
    }
    [[VEMOX_TARGET_AVX2]] static std::uint64_t SpaceHalf(const char* data, std::size_t offset) {
        const __m256i bytes = Load(data, offset);
        const __m256i shifted = _mm256_sub_epi8(bytes, _mm256_set1_epi8(9));
        const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, _mm256_set1_epi8(4)), shifted);
        return Bits(_mm256_or_si256(control, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '))));
    }
    [[VEMOX_TARGET_AVX2]] static std::uint64_t SpaceMask(const char* data) {
        return SpaceHalf(data, 0) | SpaceHalf(data, 32) << 32;
    }
    [[VEMOX_TARGET_AVX2]] static std::size_t CountTabs(const char* data) { return Popcount(Mask(data, '\t')); }
    [[VEMOX_TARGET_AVX2]] static std::size_t Popcount(std::uint64_t bits) {
        return static_cast<std::size_t>(__builtin_popcountll(bits));
    }
    // Bit by bit: PDEP is slow on some processors of this level.
    [[VEMOX_TARGET_AVX2]] static std::uint64_t DropLowest(std::uint64_t bits, std::size_t count) {
        for (; count > 0; --count) bits &= bits - 1;
        return bits;
    }
};

struct Avx512Scan {
    static constexpr ScanLevel kLevel = ScanLevel::Avx512;

    [[VEMOX_TARGET_AVX512]] static __m512i Load(const char* data) { return _mm512_loadu_si512(data); }
    [[VEMOX_TARGET_AVX512]] static std::uint64_t Mask(const char* data, char byte) {
        return _mm512_cmpeq_epi8_mask(Load(data), _mm512_set1_epi8(byte));
    }
    [[VEMOX_TARGET_AVX512]] static std::uint64_t SpaceMask(const char* data) {
        const __m512i bytes = Load(data);
        const __m512i shifted = _mm512_sub_epi8(bytes, _mm512_set1_epi8(9));
        return _mm512_cmple_epu8_mask(shifted, _mm512_set1_epi8(4)) |
               _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' '));
    }
    [[VEMOX_TARGET_AVX512]] static std::size_t CountTabs(const char* data) { return Popcount(Mask(data, '\t')); }
    [[VEMOX_TARGET_AVX512]] static std::size_t Popcount(std::uint64_t bits) {
        return static_cast<std::size_t>(__builtin_popcountll(bits));
    }
    // Every processor with AVX-512BW does PDEP in a few cycles: the bit to keep from is found at once.
    [[VEMOX_TARGET_AVX512]] static std::uint64_t DropLowest(std::uint64_t bits, std::size_t count) {
        return bits & ~(_pdep_u64(std::uint64_t{1} << count, bits) - 1);
    }
};
#endif

// The kernel that needs no choice: what every processor of this build's architecture runs.
#if VEMOX_SCAN_X86_64
using BaselineScan = Sse2Scan;
#else
using BaselineScan = PortableScan;
#endif

// Scan::Mask of the 64 bytes of a line of `size` bytes from `offset` on, never reading past the first
// `readable` bytes at `line` (at least `size`): bits past the line's end are zero. A chunk that
// overhangs the readable bytes is read as the line's last 64 bytes, shifted (a copy would cost a
// stalled load on every row); only a shorter line is copied.
template <class Scan>
std::uint64_t ByteMaskAt(const char* line, std::size_t size, std::size_t offset, char byte, std::size_t readable = 0) {
    const std::size_t left = size - offset;
    if (left >= kScanChunk) return Scan::Mask(line + offset, byte);
    if (left == 0) return 0;
    if (readable >= offset + kScanChunk) return Scan::Mask(line + offset, byte) & ((std::uint64_t{1} << left) - 1);
    if (size >= kScanChunk) return Scan::Mask(line + size - kScanChunk, byte) >> (kScanChunk - left);
    char tail[kScanChunk] = {};
    std::memcpy(tail, line + offset, left);
    return Scan::Mask(tail, byte);
}

namespace scan_detail {

template <class Scan, class Body>
[[VEMOX_SCAN_FLATTEN]] decltype(auto) Run(Body& body) {
    return body(Scan{});
}
#if VEMOX_SCAN_DISPATCH
template <class Body>
[[VEMOX_TARGET_AVX2, VEMOX_SCAN_FLATTEN]] decltype(auto) RunAvx2(Body& body) {
    return body(Avx2Scan{});
}
template <class Body>
[[VEMOX_TARGET_AVX512, VEMOX_SCAN_FLATTEN]] decltype(auto) RunAvx512(Body& body) {
    return body(Avx512Scan{});
}
#endif

}  // namespace scan_detail

// Calls `body(kernel)` with the kernel of `level`, which must be offered (ScanLevelOffered); `body` is
// a generic callable whose parameter's type is the kernel, e.g.
// [&](auto scan) { return Walk<decltype(scan)>(...); }. Each level gets its own compiled copy of
// everything `body` calls.
template <class Body>
decltype(auto) ScanAt(ScanLevel level, Body&& body) {
    switch (level) {
#if VEMOX_SCAN_DISPATCH
        case ScanLevel::Avx512: return scan_detail::RunAvx512(body);
        case ScanLevel::Avx2: return scan_detail::RunAvx2(body);
#endif
#if VEMOX_SCAN_X86_64
        case ScanLevel::Sse2: return scan_detail::Run<Sse2Scan>(body);
#endif
        default: return scan_detail::Run<PortableScan>(body);
    }
}

// ScanAt the level of the process: what every scan of the converters goes through.
template <class Body>
decltype(auto) DispatchScan(Body&& body) {
    return ScanAt(ActiveScanLevel(), std::forward<Body>(body));
}

}  // namespace vemox
