#pragma once
// One 64-byte compare per chunk into a mask register (AVX-512BW); the k-th set bit of a mask is found
// with one bit deposit.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "scan/scan_kernel.h"

// The level's instruction sets: its code is compiled for them, and runs where the processor has them all.
#define VEMOX_AVX512_FEATURES "avx512f,avx512bw,avx2,popcnt,bmi,bmi2"

namespace vemox {

struct Avx512Scan : KernelDefaults<Avx512Scan> {
    static constexpr ScanLevel kLevel{"avx512", VEMOX_AVX512_FEATURES};

    [[gnu::target(VEMOX_AVX512_FEATURES)]] static __m512i Load(const char* data) { return _mm512_loadu_si512(data); }
    [[gnu::target(VEMOX_AVX512_FEATURES)]] static std::uint64_t Mask(const char* data, char byte) {
        return _mm512_cmpeq_epi8_mask(Load(data), _mm512_set1_epi8(byte));
    }
    [[gnu::target(VEMOX_AVX512_FEATURES)]] static std::uint64_t SpaceMask(const char* data) {
        const __m512i bytes = Load(data);
        const __m512i shifted = _mm512_sub_epi8(bytes, _mm512_set1_epi8(9));
        return _mm512_cmple_epu8_mask(shifted, _mm512_set1_epi8(4)) |
               _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' '));
    }
    // Every processor with AVX-512BW does PDEP in a few cycles: the bit to keep from is found at once.
    [[gnu::target(VEMOX_AVX512_FEATURES)]] static std::uint64_t DropLowest(std::uint64_t bits, std::size_t count) {
        return bits & ~(_pdep_u64(std::uint64_t{1} << count, bits) - 1);
    }
    template <class Body>
    [[gnu::target(VEMOX_AVX512_FEATURES), gnu::flatten]] static decltype(auto) Run(Body& body) {
        return body(Avx512Scan{});
    }
};

}  // namespace vemox
