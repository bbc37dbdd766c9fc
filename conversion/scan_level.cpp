/*
 * Picks the process's scan level once and maps levels to and from their names. ChooseLevel takes
 * the last offered level in kScanLevels and lets VEMOX_SIMD override it. ActiveScanLevel caches
 * that choice, so the environment is read on the first call only.
 */
#include "conversion/scan_level.h"

#include <cstdlib>

#include "conversion/byte_scan.h"

namespace vemox {
namespace {

// kScanLevels runs from narrowest to widest, so the last offered level is the widest one.
ScanLevel ChooseLevel() {
    ScanLevel best = ScanLevel::Portable;
    for (const ScanLevel level : kScanLevels) {
        if (ScanLevelOffered(level)) best = level;
    }
    // A level asked for by name is taken only when it can run; anything else leaves the best one.
    if (const char* asked = std::getenv("VEMOX_SIMD")) {
        const std::optional<ScanLevel> named = ScanLevelNamed(asked);
        if (named && ScanLevelOffered(*named)) return *named;
    }
    return best;
}

}  // namespace

bool ScanLevelOffered(ScanLevel level) {
    if (level == ScanLevel::Portable) return true;
    switch (level) {
#if VEMOX_SCAN_X86_64
        case ScanLevel::Sse2: return true;
#if VEMOX_SCAN_DISPATCH
        // The builtins also ask the system whether it saves the wide registers.
        case ScanLevel::Avx2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                   __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
        case ScanLevel::Avx512:
            // The AVX-512 copies are also compiled for AVX2, POPCNT and BMI, so those checks must
            // pass as well.
            return ScanLevelOffered(ScanLevel::Avx2) && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512bw");
#endif
#endif
        // This covers every level whose code this build lacks, such as AVX2 when there are no
        // target attributes.
        default: return false;
    }
}

ScanLevel ActiveScanLevel() {
    // The static is initialized once, on the first call, so later changes to VEMOX_SIMD have no
    // effect.
    static const ScanLevel level = ChooseLevel();
    return level;
}

std::string_view ScanLevelName(ScanLevel level) {
    switch (level) {
        case ScanLevel::Portable: return "portable";
        case ScanLevel::Sse2: return "sse2";
        case ScanLevel::Avx2: return "avx2";
        case ScanLevel::Avx512: return "avx512";
    }
    // A value outside the enumerators reads as "portable".
    return "portable";
}

// The name must match exactly: "AVX2" gives nullopt.
std::optional<ScanLevel> ScanLevelNamed(std::string_view name) {
    for (const ScanLevel level : kScanLevels) {
        if (ScanLevelName(level) == name) return level;
    }
    return std::nullopt;
}

}  // namespace vemox
