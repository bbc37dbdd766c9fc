#pragma once
// The scan kernels of this build and the dispatch among them. Code that scans is written once, as a
// template on the kernel, and run through DispatchScan, which compiles a copy of it for each kernel
// (with that level's instructions allowed) and calls the copy of the level chosen for the process
// (ActiveScanLevel). Nothing else switches on the processor.
//
// Adding a level: its kernel in kernels/ (declaring its name and instruction sets), and one line in
// ScanKernels below; the dispatch, the level tests and the benchmarks take the list from here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "scan/byte_classes.h"
#include "scan/kernels/portable.h"
#include "scan/scan_kernel.h"
#include "scan/scan_level.h"

#if defined(__x86_64__) || defined(_M_X64)
#define VEMOX_SCAN_X86_64 1
#include "scan/kernels/sse2.h"
#else
#define VEMOX_SCAN_X86_64 0
#endif
// The wider levels are compiled per function (target attributes), so the build as a whole still runs
// on any x86-64; g++, mingw-w64's g++ and clang all take the attributes.
#if VEMOX_SCAN_X86_64 && (defined(__GNUC__) || defined(__clang__))
#define VEMOX_SCAN_DISPATCH 1
#include "scan/kernels/avx2.h"
#include "scan/kernels/avx512.h"
#else
#define VEMOX_SCAN_DISPATCH 0
#endif
// The browser build is compiled for WebAssembly's vectors as a whole.
#ifdef __wasm_simd128__
#include "scan/kernels/simd128.h"
#endif

namespace vemox {

template <ScanKernel... Kernels>
struct KernelList {
    static constexpr std::size_t kSize = sizeof...(Kernels);
};

// Every kernel of this build, plainest first.
using ScanKernels = KernelList<PortableScan
#if VEMOX_SCAN_X86_64
                               ,
                               Sse2Scan
#endif
#if VEMOX_SCAN_DISPATCH
                               ,
                               Avx2Scan, Avx512Scan
#endif
#ifdef __wasm_simd128__
                               ,
                               Simd128Scan
#endif
                               >;

// The kernel that needs no choice: what every processor of this build's architecture runs.
#if VEMOX_SCAN_X86_64
using BaselineScan = Sse2Scan;
#elif defined(__wasm_simd128__)
using BaselineScan = Simd128Scan;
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

template <class Body, class First, class... Rest>
decltype(auto) RunKernel(std::size_t index, Body& body, KernelList<First, Rest...>) {
    if constexpr (sizeof...(Rest) == 0) {
        return First::Run(body);
    } else {
        if (index == 0) return First::Run(body);
        return RunKernel(index - 1, body, KernelList<Rest...>{});
    }
}

}  // namespace scan_detail

// Calls `body(kernel)` with the kernel of level `index` in ScanLevels(), which must be offered
// (ScanLevelOffered); `body` is a generic callable whose parameter's type is the kernel, e.g.
// [&](auto scan) { return Walk<decltype(scan)>(...); }. Each level gets its own compiled copy of
// everything `body` calls.
template <class Body>
decltype(auto) ScanAt(std::size_t index, Body&& body) {
    return scan_detail::RunKernel(index, body, ScanKernels{});
}

// ScanAt the level of the process: what every scan of the converters goes through.
template <class Body>
decltype(auto) DispatchScan(Body&& body) {
    return ScanAt(ActiveScanLevelIndex(), std::forward<Body>(body));
}

}  // namespace vemox
