/*
 * Kernel for processors with AVX2. Each 64-byte chunk is read as two unaligned 32-byte halves, and
 * each compare's movemask gives 32 bits; the second half's bits are shifted into bits 32 to 63.
 * CountTabs, Popcount and DropLowest come from KernelDefaults. Run compiles the body for these
 * instruction sets.
 */
#pragma once
// Two 32-byte compares per chunk, with POPCNT and BMI.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "scan/scan_kernel.h"

// The level's instruction sets: its code is compiled for them, and runs where the processor has them all.
#define VEMOX_AVX2_FEATURES "avx2,popcnt,bmi,bmi2"

namespace vemox {

struct Avx2Scan : KernelDefaults<Avx2Scan> {
    static constexpr ScanLevel kLevel{"avx2", VEMOX_AVX2_FEATURES};

    [[gnu::target(VEMOX_AVX2_FEATURES)]] static __m256i Load(const char* data, std::size_t offset) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + offset));
    }
    [[gnu::target(VEMOX_AVX2_FEATURES)]] static std::uint64_t Bits(__m256i matches) {
        // The cast to 32 bits stops a set bit 31 from sign-extending into the upper half, where
        // the other half's bits are ORed in.
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(matches));
    }
    [[gnu::target(VEMOX_AVX2_FEATURES)]] static std::uint64_t Mask(const char* data, char byte) {
        const __m256i wanted = _mm256_set1_epi8(byte);
        return Bits(_mm256_cmpeq_epi8(Load(data, 0), wanted)) | Bits(_mm256_cmpeq_epi8(Load(data, 32), wanted)) << 32;
    }
    [[gnu::target(VEMOX_AVX2_FEATURES)]] static std::uint64_t SpaceHalf(const char* data, std::size_t offset) {
        const __m256i bytes = Load(data, offset);
        const __m256i shifted = _mm256_sub_epi8(bytes, _mm256_set1_epi8(9));
        // Byte minus 9 wraps to at most 4 only for TAB (9) to CR (13); LF (10), for example, gives
        // 1. Only there does the unsigned minimum with 4 equal the value itself.
        const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, _mm256_set1_epi8(4)), shifted);
        return Bits(_mm256_or_si256(control, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '))));
    }
    [[gnu::target(VEMOX_AVX2_FEATURES)]] static std::uint64_t SpaceMask(const char* data) {
        return SpaceHalf(data, 0) | SpaceHalf(data, 32) << 32;
    }
    template <class Body>
    [[gnu::target(VEMOX_AVX2_FEATURES), gnu::flatten]] static decltype(auto) Run(Body& body) {
        return body(Avx2Scan{});
    }
};

}  // namespace vemox
