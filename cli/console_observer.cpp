/*
 * Turns batch events into terminal output. A file's start resets the progress line and byte counts
 * redraw it. Its end, or an unknown extension, first erases the line and then writes the JSON
 * record.
 */
#include "cli/console_observer.h"

namespace vemox {

ConsoleObserver::ConsoleObserver(std::ostream* json, ProgressLine& progress, bool check)
    : m_json(json), m_progress(progress), m_check(check) {}

void ConsoleObserver::OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) {
    // Kept because OnFileFinished is given only the index, while its record must name the source.
    m_source = source;
    m_progress.StartFile(index, count, source);
}

void ConsoleObserver::OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    m_progress.Update(bytesRead, bytesTotal);
}

void ConsoleObserver::OnFileFinished(std::size_t, const ConversionOutcome& outcome) {
    m_progress.Erase();
    WriteRecord(FileRecord{m_source, outcome.result, &outcome.outputs, outcome.failure, m_check});
}

void ConsoleObserver::OnUnknownExtension(std::size_t, const std::filesystem::path& source) {
    m_progress.Erase();
    WriteRecord(FileRecord{source, std::nullopt, nullptr, std::nullopt, m_check});
}

void ConsoleObserver::WriteRecord(const FileRecord& record) {
    if (m_json == nullptr) return;
    WriteJsonRecord(*m_json, record);
    *m_json << '\n' << std::flush;
}

}  // namespace vemox
