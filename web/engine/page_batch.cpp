#include "web/engine/page_batch.h"

#include <filesystem>

#include "engine/convert_source.h"
#include "web/engine/host.h"
#include "web/engine/worker_destination.h"
#include "web/engine/worker_source.h"

namespace vemox::web {
namespace {

class PageBatch final : public BatchObserver, public BatchPrompts {
public:
    explicit PageBatch(CancelToken& cancel) : m_cancel(cancel) {}

    std::size_t FileIndex() const { return m_index; }

    void OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path&) override {
        m_index = index;
        host::FileStarted(index, count);
    }
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override {
        host::Progress(bytesRead, bytesTotal);
    }
    void OnFileFinished(std::size_t index, const ConversionOutcome& outcome) override {
        const FailureDetail none;
        const FailureDetail& detail = outcome.failure ? *outcome.failure : none;
        host::FileFinished(index, ToCode(outcome.result), ConversionResultName(outcome.result), detail.line,
                           detail.reason);
    }
    void ShowInformation(const BatchMessage& message) override {
        const FailureDetail none;
        const FailureDetail& detail = message.detail ? *message.detail : none;
        host::ShowMessage(message.text, detail.line, detail.reason);
    }
    bool AskYesNo(const BatchMessage& message) override {
        const FailureDetail none;
        const FailureDetail& detail = message.detail ? *message.detail : none;
        const bool yes = host::Ask(message.text, detail.line, detail.reason);
        // A cancel while the question was up answers it No, and the batch ends as cancelled.
        if (host::CancelRequested()) m_cancel.Cancel();
        return yes && !m_cancel.IsCancelled();
    }

private:
    CancelToken& m_cancel;
    std::size_t m_index = 0;
};

}  // namespace

BatchOutcome RunPageBatch(const std::vector<std::string>& names) {
    CancelToken cancel;
    PageBatch page(cancel);
    // The batch names each file by its name; the driver announces the file (OnFileStarted) just before
    // it converts it, so the index it announced is the file's place among the worker script's files.
    const FileConverter converter = [&](const ExportFormat& format, const std::filesystem::path&,
                                        const std::filesystem::path&, ConversionObserver& observer,
                                        const CancelToken& token) {
        WorkerSource source(static_cast<int>(page.FileIndex()), cancel);
        WorkerDestination destination(cancel);
        return ConvertSource(format, source, destination, observer, token);
    };
    std::vector<std::filesystem::path> paths(names.begin(), names.end());
    BatchDriver driver(page, converter, page, cancel);
    // The page keeps no folder field: the destination is the zip, or the folder picked before.
    return driver.ConvertSelectedFiles(paths, [] { return std::filesystem::path(); });
}

}  // namespace vemox::web
