#pragma once
// An observer that writes down everything a batch or a conversion reports, both as one line of text per
// hook call (to compare a whole sequence at once) and sorted by kind; hooks let a test act at a chosen
// moment (a fault in mid-conversion).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_observer.h"
#include "vemox/outcome.h"

namespace vemox::test {

class RecordingObserver : public BatchObserver {
public:
    // "started 0/3 <source>", "progress 10/20", "output <path>", then, when the file is finished, its
    // failure's "detail 7: <reason>" and "finished 0 <code>"; "unknown 1 <source>"; paths as UTF-8.
    std::vector<std::string> events;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    std::vector<std::filesystem::path> outputs;
    std::vector<FailureDetail> details;  // of the files finished
    std::vector<ConversionResult> finished;

    std::function<void(std::uint64_t bytesRead, std::uint64_t bytesTotal)> onProgress;
    std::function<void(const std::filesystem::path&)> onOutputCreated;
    std::function<void(std::size_t index)> onFileFinished;

    void OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) override;
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override;
    void OnOutputCreated(const std::filesystem::path& output) override;
    void OnFileFinished(std::size_t index, const ConversionOutcome& outcome) override;
    void OnUnknownExtension(std::size_t index, const std::filesystem::path& source) override;
};

// "line 7: reason", or "line 0: reason" when no line applies.
std::string DetailText(const FailureDetail& detail);

}  // namespace vemox::test
