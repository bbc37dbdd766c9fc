#pragma once
// Which vector instructions the bulk scans use. The choice is made once per process, here and nowhere
// else: the widest level the processor offers, unless VEMOX_SIMD names another one it offers
// ("portable", "sse2", "avx2", "avx512"), so that the tests and benchmarks can run every path.

#include <optional>
#include <string_view>

namespace vemox {

enum class ScanLevel {
    Portable,  // plain C++, eight bytes at a time: any processor
    Sse2,      // 16 bytes per compare: every x86-64
    Avx2,      // 32 bytes per compare, with POPCNT and BMI
    Avx512,    // 64 bytes per compare into a mask register (AVX-512BW)
};

inline constexpr ScanLevel kScanLevels[] = {ScanLevel::Portable, ScanLevel::Sse2, ScanLevel::Avx2, ScanLevel::Avx512};

// True when this build has the level's code and the processor (with the system) can run it.
bool ScanLevelOffered(ScanLevel level);
// The level every scan of this process uses.
ScanLevel ActiveScanLevel();
std::string_view ScanLevelName(ScanLevel level);
std::optional<ScanLevel> ScanLevelNamed(std::string_view name);

}  // namespace vemox
