#pragma once
// Four 16-byte compares per chunk: every x86-64 processor.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "scan/scan_kernel.h"

namespace vemox {

struct Sse2Scan : KernelDefaults<Sse2Scan> {
    static constexpr ScanLevel kLevel{"sse2", "sse2"};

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
    template <class Body>
    [[gnu::flatten]] static decltype(auto) Run(Body& body) {
        return body(Sse2Scan{});
    }
};

}  // namespace vemox
