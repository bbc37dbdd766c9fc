#pragma once
// An observer that writes down every hook call as one line of text, so a test can compare the whole
// sequence of a batch at once.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "batch/conversion_observer.h"

namespace testing_support {

class RecordingObserver : public ConversionObserver {
public:
    // "started 0/3 <source>", "progress 10/20", "output <path>", "detail 7: <reason>", "finished 0 <code>",
    // "unknown 1 <source>"; paths as UTF-8.
    std::vector<std::string> events;
    // The progress calls alone, in order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;

    void OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) override;
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override;
    void OnOutputCreated(const std::filesystem::path& output) override;
    void OnFailureDetail(std::uint64_t line, std::string_view reason) override;
    void OnFileFinished(std::size_t index, ConversionResult result) override;
    void OnUnknownExtension(std::size_t index, const std::filesystem::path& source) override;
};

}  // namespace testing_support
