/*
 * Appends each hook call to `events` as one line of text and to the list for its kind, then calls
 * the test's hook for that kind if one is set. A hook therefore sees its own call already
 * recorded.
 */
#include "tests/support/recording_observer.h"

#include "platform/text_codec.h"

namespace vemox::test {

void RecordingObserver::OnFileStarted(std::size_t index, std::size_t count, const std::filesystem::path& source) {
    // Paths are written into the text as UTF-8.
    events.push_back("started " + std::to_string(index) + "/" + std::to_string(count) + " " + PathToUtf8(source));
}

void RecordingObserver::OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    progress.emplace_back(bytesRead, bytesTotal);
    events.push_back("progress " + std::to_string(bytesRead) + "/" + std::to_string(bytesTotal));
    if (onProgress) onProgress(bytesRead, bytesTotal);
}

void RecordingObserver::OnOutputCreated(const std::filesystem::path& output) {
    outputs.push_back(output);
    events.push_back("output " + PathToUtf8(output));
    if (onOutputCreated) onOutputCreated(output);
}

void RecordingObserver::OnFileFinished(std::size_t index, const ConversionOutcome& outcome) {
    // The detail line is written before the finished line, so a failing file's events read "detail
    // ..." and then "finished ...".
    if (outcome.failure) {
        details.push_back(*outcome.failure);
        events.push_back("detail " + std::to_string(outcome.failure->line) + ": " + outcome.failure->reason);
    }
    finished.push_back(outcome.result);
    // The result is written as its numeric code, not its name.
    events.push_back("finished " + std::to_string(index) + " " + std::to_string(ToCode(outcome.result)));
    if (onFileFinished) onFileFinished(index);
}

void RecordingObserver::OnUnknownExtension(std::size_t index, const std::filesystem::path& source) {
    events.push_back("unknown " + std::to_string(index) + " " + PathToUtf8(source));
}

std::string DetailText(const FailureDetail& detail) {
    return "line " + std::to_string(detail.line) + ": " + detail.reason;
}

}  // namespace vemox::test
