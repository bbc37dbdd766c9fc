#pragma once
// What the fuzz targets share: a private folder per process for the target that uses real files, an
// observer that records what a converter reports, and the checks that every conversion must pass
// whatever its input. A failed check aborts, which libFuzzer reports as a finding with its input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "vemox/memory_destination.h"
#include "vemox/observer.h"

namespace vemox::fuzzing {

// Prints `what` and aborts when `condition` is false.
void Require(bool condition, std::string_view what);

// One folder per fuzzing process under the temporary folder: "out" as the destination folder. Removed
// when the process ends normally.
class Sandbox {
public:
    static Sandbox& Get();

    const std::filesystem::path& Root() const { return m_root; }
    const std::filesystem::path& Destination() const { return m_destination; }
    // Removes everything in the destination folder except the names in `keep`.
    void EmptyDestination(const std::set<std::string>& keep = {});

private:
    Sandbox();
    std::filesystem::path m_root;
    std::filesystem::path m_destination;
};

class RecordingObserver : public ConversionObserver {
public:
    void OnOutputCreated(const std::filesystem::path& output) override;

    std::vector<std::string> createdNames;  // file names reported, in order
};

std::string ReadWholeFile(const std::filesystem::path& path);

// The layout every observation file has, finished or cut short by a failed conversion: complete CR LF
// lines, a header of two values, the "0" row, then rows of five fields of which the third is "Start" or
// "Stop".
void RequireObservationLayout(std::string_view content, std::string_view name);

// Checks the destination after a conversion: exactly the reported files (besides `keep`), each named
// "Zelvan-...txt" and laid out as above. Returns how many outputs there are.
int RequireReportedOutputs(RecordingObserver& observer, const MemoryDestination& destination,
                           const std::set<std::string>& keep);

}  // namespace vemox::fuzzing
