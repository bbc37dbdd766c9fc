#pragma once
// Which vector instructions the bulk scans use. Each kernel declares its level (kernels/*.h): a name and
// the instruction sets it is compiled for. The choice among them is made once per process, here and
// nowhere else: the widest level the processor offers, unless VEMOX_SIMD names another one it offers, so
// that the tests and benchmarks can run every path.

#include <span>
#include <string_view>

namespace vemox {

struct ScanLevel {
    std::string_view name;      // "portable", "sse2", "avx2", ...: what VEMOX_SIMD, tests and benchmarks say
    std::string_view features;  // the instruction sets, comma-separated, as the compiler's target attribute
                                // takes them; empty for none
};

// The levels this build has, plainest first.
std::span<const ScanLevel* const> ScanLevels();
// True when this build has the level's kernel and the processor (with the system) can run it.
bool ScanLevelOffered(const ScanLevel& level);
// The level every scan of this process uses, and its place in ScanLevels().
const ScanLevel& ActiveScanLevel();
std::size_t ActiveScanLevelIndex();
// The level of this build called `name`; nullptr for none.
const ScanLevel* ScanLevelNamed(std::string_view name);

}  // namespace vemox
