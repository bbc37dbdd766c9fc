#pragma once
// Plain C++, eight bytes at a time: any processor.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/byte_classes.h"
#include "scan/scan_kernel.h"

namespace vemox {

struct PortableScan : KernelDefaults<PortableScan> {
    static constexpr ScanLevel kLevel{"portable", ""};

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
    static std::uint64_t SpaceMask(const char* data) {
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < kScanChunk; ++i) mask |= std::uint64_t{IsCWhiteSpace(data[i])} << i;
        return mask;
    }
    template <class Body>
    [[gnu::flatten]] static decltype(auto) Run(Body& body) {
        return body(PortableScan{});
    }
};

}  // namespace vemox
