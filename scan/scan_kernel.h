#pragma once
// What a scan kernel is: byte masks of 64-byte chunks, where bit i is set when byte i is the byte sought.
// Everything that looks for tabs or line ends in bulk (the field cursor, the field splitter, the line
// counter) is built on a kernel, and the vector code exists once per level, in kernels/*.h.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/scan_level.h"

namespace vemox {

inline constexpr std::size_t kScanChunk = 64;

// A body that any kernel can be run with; only for the check below.
struct AnyScanBody {
    template <class Kernel>
    int operator()(Kernel) const {
        return 0;
    }
};

template <class Kernel>
concept ScanKernel = requires(const char* bytes, char byte, std::uint64_t bits, std::size_t count, AnyScanBody& body) {
    // Its level: name and instruction sets.
    { Kernel::kLevel } -> std::convertible_to<const ScanLevel&>;
    // Bit i set where byte i of the 64 bytes at `bytes` is `byte`.
    { Kernel::Mask(bytes, byte) } -> std::same_as<std::uint64_t>;
    // Bit i set where byte i is white space in the C locale (IsCWhiteSpace).
    { Kernel::SpaceMask(bytes) } -> std::same_as<std::uint64_t>;
    // The tabs among the 64 bytes.
    { Kernel::CountTabs(bytes) } -> std::same_as<std::size_t>;
    { Kernel::Popcount(bits) } -> std::same_as<std::size_t>;
    // `bits` without its lowest `count` set bits (fewer than it has).
    { Kernel::DropLowest(bits, count) } -> std::same_as<std::uint64_t>;
    // Calls body(Kernel{}) compiled with the level's instruction sets allowed, with everything it calls
    // inlined into it, so that the kernel's instructions end up in that copy.
    { Kernel::Run(body) } -> std::same_as<int>;
};

// What most kernels do alike; a kernel derives from it and declares what it does better.
template <class Kernel>
struct KernelDefaults {
    static std::size_t CountTabs(const char* bytes) { return Kernel::Popcount(Kernel::Mask(bytes, '\t')); }
    static std::size_t Popcount(std::uint64_t bits) { return static_cast<std::size_t>(std::popcount(bits)); }
    // Bit by bit: a bit deposit is slow on some processors.
    static std::uint64_t DropLowest(std::uint64_t bits, std::size_t count) {
        for (; count > 0; --count) bits &= bits - 1;
        return bits;
    }
};

}  // namespace vemox
