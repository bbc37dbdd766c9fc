#include "scan/scan_level.h"

#include <array>
#include <cstdlib>

#include "scan/byte_scan.h"

namespace vemox {
namespace {

template <class... Kernels>
constexpr std::array<const ScanLevel*, sizeof...(Kernels)> LevelsOf(KernelList<Kernels...>) {
    return {&Kernels::kLevel...};
}

constexpr auto kLevels = LevelsOf(ScanKernels{});

// Whether the processor, and the system (which must save the wide registers), offer one instruction
// set named as the target attribute names it.
bool ProcessorHas(std::string_view feature) {
#if VEMOX_SCAN_DISPATCH
#define VEMOX_ASK(name) \
    if (feature == #name) return __builtin_cpu_supports(#name);
    VEMOX_ASK(sse2)
    VEMOX_ASK(popcnt)
    VEMOX_ASK(bmi)
    VEMOX_ASK(bmi2)
    VEMOX_ASK(avx2)
    VEMOX_ASK(avx512f)
    VEMOX_ASK(avx512bw)
#undef VEMOX_ASK
#elif VEMOX_SCAN_X86_64
    if (feature == "sse2") return true;
#elif defined(__wasm_simd128__)
    // A build for these vectors does not load without them.
    if (feature == "simd128") return true;
#endif
    return false;
}

bool ProcessorHasAll(std::string_view features) {
    while (!features.empty()) {
        const std::size_t comma = features.find(',');
        if (!ProcessorHas(features.substr(0, comma))) return false;
        features = comma == std::string_view::npos ? std::string_view() : features.substr(comma + 1);
    }
    return true;
}

std::size_t ChooseLevel() {
    std::size_t best = 0;
    for (std::size_t index = 0; index < kLevels.size(); ++index)
        if (ScanLevelOffered(*kLevels[index])) best = index;
    // A level asked for by name is taken only when it can run; anything else leaves the best one.
    if (const char* asked = std::getenv("VEMOX_SIMD")) {
        for (std::size_t index = 0; index < kLevels.size(); ++index)
            if (kLevels[index]->name == asked && ScanLevelOffered(*kLevels[index])) return index;
    }
    return best;
}

}  // namespace

std::span<const ScanLevel* const> ScanLevels() { return kLevels; }

bool ScanLevelOffered(const ScanLevel& level) {
    for (const ScanLevel* own : kLevels)
        if (own == &level) return ProcessorHasAll(level.features);
    return false;
}

std::size_t ActiveScanLevelIndex() {
    static const std::size_t index = ChooseLevel();
    return index;
}

const ScanLevel& ActiveScanLevel() { return *kLevels[ActiveScanLevelIndex()]; }

const ScanLevel* ScanLevelNamed(std::string_view name) {
    for (const ScanLevel* level : kLevels)
        if (level->name == name) return level;
    return nullptr;
}

}  // namespace vemox
