#pragma once
// Shared by the hostile-input and fault tests: sources made to measure, conversions through the real
// converter table with everything the converter reports recorded, and a child process for faults that
// must not touch the test process (a file-size limit).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/conversion_observer.h"
#include "batch/conversion_result.h"

namespace robustness {

// Records what a converter reports, and lets a test act at a chosen moment (a fault in mid-conversion).
class RecordingObserver : public ConversionObserver {
public:
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override;
    void OnOutputCreated(const std::filesystem::path& output) override;
    void OnFailureDetail(std::uint64_t line, std::string_view reason) override;
    void OnFileFinished(std::size_t index, ConversionResult result) override;

    std::vector<std::filesystem::path> outputs;
    std::vector<std::string> details;  // "line N: reason"
    std::vector<ConversionResult> finished;

    std::function<void(std::uint64_t bytesRead, std::uint64_t bytesTotal)> onProgress;
    std::function<void(const std::filesystem::path&)> onOutputCreated;
    std::function<void(std::size_t index)> onFileFinished;
};

struct Outcome {
    ConversionResult result = ConversionResult::Converted;
    std::vector<std::filesystem::path> outputs;
    std::vector<std::string> details;
};

// Converts one file with a fresh converter from StandardConverters(), chosen by the file's extension.
Outcome Convert(const std::filesystem::path& source, const std::filesystem::path& destination,
                RecordingObserver& observer);
Outcome Convert(const std::filesystem::path& source, const std::filesystem::path& destination);

// "Converted", "CannotOpen (1)", ...: readable in assertion messages.
std::string Describe(ConversionResult result);
std::string Describe(const Outcome& outcome);

// A ".tsv" export in the compact dialect: header line, then the given rows, each ended by LF.
std::string TsvExport(const std::vector<std::string>& rows,
                      std::string_view header = "RecordingName\tRecordingTimestamp\tMediaName\tAOI[A]Hit\tAOI[B]Hit");

// A ".vexo" export: header and version, the recording and event tables and sections. `eventRows` hold
// the fields RecordingTimestamp, Duration, Category, Type, AoiName, MediaName, FixationPointX,
// FixationPointY in this order; `recordingRow` the fields ProjectName, RecordingName, RecordingDate,
// RecordingStartTime.
std::string VexoExport(std::string_view recordingRow, const std::vector<std::string>& eventRows,
                       std::string_view timestampUnit = "ms");
inline constexpr std::string_view kVexoEventColumns =
    "RecordingTimestamp\tDuration\tCategory\tType\tAoiName\tMediaName\tFixationPointX\tFixationPointY";
// The part of VexoExport before "[Recording]": header, version and both column-information tables.
std::string VexoPreamble(std::string_view timestampUnit = "ms");

// The files of `folder` with their contents, by name.
std::vector<std::pair<std::string, std::string>> FolderContents(const std::filesystem::path& folder);

#ifndef _WIN32
// Runs `body` in a forked child and returns its exit code (-signal when a signal ended it). The child
// never returns into the test framework.
int RunInChild(const std::function<int()>& body);
#endif

}  // namespace robustness
