// Runs of the test binary with VEMOX_SIMD set test one kernel level: a level the processor cannot run,
// or one that this build has no kernel for (simd128 outside the browser build), ends the binary with 77,
// which the test command counts as skipped; any other level must be the one in use.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "scan/scan_level.h"

namespace vemox::test {
namespace {

class ScanLevelCheck final : public ::testing::Environment {
public:
    void SetUp() override {
        const char* asked = std::getenv("VEMOX_SIMD");
        if (asked == nullptr) return;
        const ScanLevel* level = ScanLevelNamed(asked);
        if (level == nullptr || !ScanLevelOffered(*level)) {
            std::printf("skipped: this processor or build lacks the %s level\n", asked);
            std::fflush(stdout);
            std::_Exit(77);
        }
        ASSERT_EQ(&ActiveScanLevel(), level);
        std::printf("scan level: %s\n", asked);
    }
};

[[maybe_unused]] ::testing::Environment* const kRegistered = ::testing::AddGlobalTestEnvironment(new ScanLevelCheck);

}  // namespace
}  // namespace vemox::test
