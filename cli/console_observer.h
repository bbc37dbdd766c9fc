#pragma once
// Watches the batch for the terminal: drives the progress line, and writes each file's JSON record
// (when asked for) as soon as the file is dealt with.

#include <ostream>

#include "batch/batch_observer.h"
#include "cli/file_record.h"
#include "cli/progress_line.h"

namespace vemox {

class ConsoleObserver final : public BatchObserver {
public:
    // `json`: where the records go, one per line; nullptr for none. `check`: the records are a check run's.
    ConsoleObserver(std::ostream* json, ProgressLine& progress, bool check = false);

    void OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) override;
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override;
    void OnFileFinished(std::size_t index, const ConversionOutcome& outcome) override;
    void OnUnknownExtension(std::size_t index, const std::filesystem::path& source) override;

private:
    void WriteRecord(const FileRecord& record);

    std::ostream* m_json;
    ProgressLine& m_progress;
    bool m_check;
    std::filesystem::path m_source;
};

}  // namespace vemox
