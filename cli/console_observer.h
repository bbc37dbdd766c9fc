#pragma once
// Watches the batch for the terminal: drives the progress line, collects each file's outputs and
// failure detail, and writes its JSON record (when asked for) as soon as the file is dealt with. The
// detail of a failed file waits here until the message that it belongs to has been shown. A cancelled
// file's record lists no outputs: the engine has removed them.

#include <optional>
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
    void OnOutputCreated(const std::filesystem::path& output) override;
    void OnFailureDetail(std::uint64_t line, std::string_view reason) override;
    void OnFileFinished(std::size_t index, ConversionResult result) override;
    void OnUnknownExtension(std::size_t index, const std::filesystem::path& source) override;

    // The detail of the file that failed last, once; empty when it gave none or it was taken already.
    std::optional<FailureDetail> TakeUnshownDetail();

private:
    void WriteRecord();

    std::ostream* m_json;
    ProgressLine& m_progress;
    bool m_check;
    FileRecord m_record;
    std::optional<FailureDetail> m_unshownDetail;
};

}  // namespace vemox
