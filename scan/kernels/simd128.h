#pragma once
// Four 16-byte compares per chunk with WebAssembly's 128-bit vectors: the browser build, which is
// compiled for them as a whole (-msimd128), so every engine that runs it has them.

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

#include "scan/scan_kernel.h"

namespace vemox {

struct Simd128Scan : KernelDefaults<Simd128Scan> {
    static constexpr ScanLevel kLevel{"simd128", "simd128"};

    static v128_t Load(const char* data, std::size_t offset) { return wasm_v128_load(data + offset); }
    static std::uint64_t Bits(v128_t matches) { return wasm_i8x16_bitmask(matches); }
    static std::uint64_t Mask(const char* data, char byte) {
        const v128_t wanted = wasm_i8x16_splat(byte);
        const auto part = [&](std::size_t offset) { return Bits(wasm_i8x16_eq(Load(data, offset), wanted)); };
        return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
    }
    static std::uint64_t SpaceMask(const char* data) {
        const auto part = [&](std::size_t offset) {
            const v128_t bytes = Load(data, offset);
            // byte - 9 is at most 4 (unsigned) exactly for TAB to CR.
            const v128_t control = wasm_u8x16_le(wasm_i8x16_sub(bytes, wasm_i8x16_splat(9)), wasm_i8x16_splat(4));
            return Bits(wasm_v128_or(control, wasm_i8x16_eq(bytes, wasm_i8x16_splat(' '))));
        };
        return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
    }
    template <class Body>
    [[gnu::flatten]] static decltype(auto) Run(Body& body) {
        return body(Simd128Scan{});
    }
};

}  // namespace vemox
