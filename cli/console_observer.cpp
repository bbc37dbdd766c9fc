#include "cli/console_observer.h"

namespace vemox {

ConsoleObserver::ConsoleObserver(std::ostream* json, ProgressLine& progress, bool check)
    : m_json(json), m_progress(progress), m_check(check) {}

void ConsoleObserver::OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) {
    m_record = FileRecord{source, std::nullopt, {}, std::nullopt, m_check};
    m_unshownDetail.reset();
    m_progress.StartFile(index, count, source);
}

void ConsoleObserver::OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    m_progress.Update(bytesRead, bytesTotal);
}

void ConsoleObserver::OnOutputCreated(const std::filesystem::path& output) { m_record.outputs.push_back(output); }

void ConsoleObserver::OnFailureDetail(std::uint64_t line, std::string_view reason) {
    // The first report is the one nearest the cause.
    if (!m_record.detail) m_record.detail = FailureDetail{line, std::string(reason)};
}

void ConsoleObserver::OnFileFinished(std::size_t, ConversionResult result) {
    m_progress.Erase();
    m_record.result = result;
    if (result == ConversionResult::Converted || result == ConversionResult::Cancelled) m_record.detail.reset();
    if (result == ConversionResult::Cancelled) m_record.outputs.clear();
    m_unshownDetail = m_record.detail;
    WriteRecord();
}

void ConsoleObserver::OnUnknownExtension(std::size_t, const std::filesystem::path& source) {
    m_progress.Erase();
    m_record = FileRecord{source, std::nullopt, {}, std::nullopt, m_check};
    m_unshownDetail.reset();
    WriteRecord();
}

std::optional<FailureDetail> ConsoleObserver::TakeUnshownDetail() {
    std::optional<FailureDetail> detail = std::move(m_unshownDetail);
    m_unshownDetail.reset();
    return detail;
}

void ConsoleObserver::WriteRecord() {
    if (m_json != nullptr) *m_json << JsonRecord(m_record) << '\n' << std::flush;
}

}  // namespace vemox
