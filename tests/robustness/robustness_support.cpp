/*
 * Test helpers for the robustness tests build source texts, run one conversion and capture
 * everything it reports. RecordingObserver appends each reported output, failure detail and
 * finished result to public vectors, then calls the matching optional hook. Convert passes a
 * caller's observer to the converter it picks and returns only what this call added, so one
 * observer can serve several conversions. RunInChild isolates a body in a forked process and turns
 * the way it ended into one integer.
 */
#include "tests/robustness/robustness_support.h"

#include <algorithm>

#include "batch/converter_table.h"
#include "batch/extension_rule.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace robustness {

// Progress is forwarded to the hook but never recorded, so a test that needs progress must set
// onProgress.
void RecordingObserver::OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    if (onProgress) onProgress(bytesRead, bytesTotal);
}

void RecordingObserver::OnOutputCreated(const std::filesystem::path& output) {
    outputs.push_back(output);
    if (onOutputCreated) onOutputCreated(output);
}

void RecordingObserver::OnFailureDetail(std::uint64_t line, std::string_view reason) {
    details.push_back("line " + std::to_string(line) + ": " + std::string(reason));
}

void RecordingObserver::OnFileFinished(std::size_t index, ConversionResult result) {
    finished.push_back(result);
    if (onFileFinished) onFileFinished(index);
}

Outcome Convert(const std::filesystem::path& source, const std::filesystem::path& destination,
                RecordingObserver& observer) {
    const ConverterTable converters = StandardConverters();
    // Only a source whose kind is Vexo gets the vexo entry; every other kind, including one that
    // is neither, goes to the tsv converter.
    const ConverterEntry& entry = SourceKindOf(source.native()) == SourceKind::Vexo ? converters.vexo : converters.tsv;
    // Sizes are taken before the call so that the slices below hold only what this conversion
    // appended, even when the observer already holds entries from earlier calls.
    const std::size_t outputsBefore = observer.outputs.size();
    const std::size_t detailsBefore = observer.details.size();
    Outcome outcome;
    outcome.result = entry(source, destination, observer);
    outcome.outputs.assign(observer.outputs.begin() + static_cast<std::ptrdiff_t>(outputsBefore), observer.outputs.end());
    outcome.details.assign(observer.details.begin() + static_cast<std::ptrdiff_t>(detailsBefore), observer.details.end());
    return outcome;
}

Outcome Convert(const std::filesystem::path& source, const std::filesystem::path& destination) {
    RecordingObserver observer;
    return Convert(source, destination, observer);
}

std::string Describe(ConversionResult result) {
    return std::string(ConversionResultName(result)) + " (" + std::to_string(ToCode(result)) + ")";
}

std::string Describe(const Outcome& outcome) {
    std::string text = Describe(outcome.result) + ", " + std::to_string(outcome.outputs.size()) + " output(s)";
    // Each detail is cut to its first 300 characters so that one huge quoted field cannot flood an
    // assertion message.
    for (const std::string& detail : outcome.details) text += "; " + detail.substr(0, 300);
    return text;
}

std::string TsvExport(const std::vector<std::string>& rows, std::string_view header) {
    std::string text(header);
    text += '\n';
    for (const std::string& row : rows) {
        text += row;
        text += '\n';
    }
    return text;
}

namespace {

// Each id gives a seven-field row: the id twice, "String", then the unit (filled only for
// RecordingTimestamp) and three empty fields.
std::string ColumnInfo(const std::vector<std::string_view>& ids, std::string_view timestampUnit) {
    std::string text = "ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n";
    for (std::string_view id : ids) {
        text.append(id).append("\t").append(id).append("\tString\t");
        if (id == "RecordingTimestamp") text.append(timestampUnit);
        text += "\t\t\t\n";
    }
    return text;
}

}  // namespace

std::string VexoPreamble(std::string_view timestampUnit) {
    return "[VemoxArgentDataExport]\nVersion\t1.0\n\n[RecordingColumnInfo]\n" +
           ColumnInfo({"ProjectName", "RecordingName", "RecordingDate", "RecordingStartTime"}, timestampUnit) +
           "\n[EventColumnInfo]\n" +
           ColumnInfo({"RecordingTimestamp", "Duration", "Category", "Type", "AoiName", "MediaName", "FixationPointX",
                       "FixationPointY"},
                      timestampUnit) +
           "\n";
}

std::string VexoExport(std::string_view recordingRow, const std::vector<std::string>& eventRows,
                       std::string_view timestampUnit) {
    std::string text = VexoPreamble(timestampUnit);
    text += "[Recording]\nProjectName\tRecordingName\tRecordingDate\tRecordingStartTime\n";
    text.append(recordingRow).append("\n\n[Event]\n").append(kVexoEventColumns).append("\n");
    for (const std::string& row : eventRows) text.append(row).append("\n");
    return text;
}

std::vector<std::pair<std::string, std::string>> FolderContents(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string& name : testing_support::ListFolder(folder))
        contents.emplace_back(name, testing_support::ReadFile(folder / testing_support::PathFromUtf8(name)));
    return contents;
}

#ifndef _WIN32
// The child leaves through _exit, so atexit handlers and stdio flushing never run there. Codes
// below zero that no exit status can give report failures: -1000 for a failed fork, -1002 for a
// failed wait other than an interrupt, -1001 for any other end. WEXITSTATUS keeps only the low 8
// bits of what body returned.
int RunInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    if (child < 0) return -1000;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1002;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1001;
}
#endif

}  // namespace robustness
