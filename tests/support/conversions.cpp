/*
 * Runs conversions for tests in three ways: from a whole buffer, from a source that hands out
 * bytes in blocks, or from a file on disk through the batch's folder converter. Each way calls the
 * engine with a RecordingObserver and passes the result to Collect, together with how many outputs
 * the observer held before the call. It then fills `files` from the destination: the
 * MemoryDestination's files, or the destination folder read back from disk. Describe and
 * FolderContents turn these results into text and maps for assertions.
 */
#include "tests/support/conversions.h"

#include "batch/file_converter.h"
#include "engine/convert_source.h"
#include "reading/byte_source.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace vemox::test {

std::vector<std::string> Outcome::FileNames() const {
    std::vector<std::string> names;
    // Names come out in the map's key order, so sorted, not in the order the files were created.
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

std::string Outcome::OnlyFile() const { return files.size() == 1 ? files.begin()->second : std::string(); }

std::string Outcome::LastDetail() const { return details.empty() ? std::string() : details.back().reason; }

namespace {

// The test's view of an engine outcome: the files reported as created (the observer's, from
// `outputsBefore` on), and the failure's detail.
Outcome Collect(ConversionOutcome converted, const RecordingObserver& observer, std::size_t outputsBefore) {
    Outcome outcome;
    outcome.result = converted.result;
    // Only the outputs reported during this call are kept: an observer reused across calls already
    // holds earlier ones, and the offset skips them.
    outcome.outputs.assign(observer.outputs.begin() + static_cast<std::ptrdiff_t>(outputsBefore),
                           observer.outputs.end());
    // At most one detail comes from a conversion, so `details` stays empty when the engine reports
    // no failure.
    if (converted.failure) outcome.details.push_back(std::move(*converted.failure));
    return outcome;
}

}  // namespace

const ExportFormat& Tsv() { return *ExportFormatNamed("tsv"); }
const ExportFormat& Vexo() { return *ExportFormatNamed("vexo"); }

Outcome ConvertInMemory(const ExportFormat& format, std::string_view bytes, MemoryDestination& destination,
                        RecordingObserver& observer, const CancelToken& cancel) {
    const std::size_t outputsBefore = observer.outputs.size();
    Outcome outcome = Collect(ConvertBytes(format, bytes, destination, observer, cancel), observer, outputsBefore);
    // The files are taken after the conversion, so files already in a reused destination appear
    // here too.
    outcome.files = destination.Files();
    return outcome;
}

Outcome ConvertInMemory(const ExportFormat& format, std::string_view bytes) {
    MemoryDestination destination;
    RecordingObserver observer;
    return ConvertInMemory(format, bytes, destination, observer);
}

Outcome ConvertVexo(std::string_view bytes) { return ConvertInMemory(Vexo(), bytes); }

Outcome ConvertInBlocks(const ExportFormat& format, std::string_view bytes, std::size_t blockSize) {
    MemorySource source(bytes, blockSize);
    MemoryDestination destination;
    RecordingObserver observer;
    // The observer is new here, so there are no earlier outputs to skip and the offset is 0.
    Outcome outcome = Collect(ConvertSource(format, source, destination, observer), observer, 0);
    outcome.files = destination.Files();
    return outcome;
}

Outcome ConvertOnDisk(const std::filesystem::path& source, const std::filesystem::path& destination,
                      RecordingObserver& observer, const CancelToken& cancel) {
    const ExportFormat* format = ExportFormatOf(source);
    const std::size_t outputsBefore = observer.outputs.size();
    // A source whose extension names no known format is converted as tab-separated.
    Outcome outcome = Collect(IntoFolders()(format != nullptr ? *format : Tsv(), source, destination, observer, cancel),
                              observer, outputsBefore);
    std::error_code error;
    // Files are read back only when the destination folder exists; with an error code,
    // is_directory gives false instead of throwing when the check fails.
    if (std::filesystem::is_directory(destination, error)) outcome.files = FolderContents(destination);
    return outcome;
}

Outcome ConvertOnDisk(const std::filesystem::path& source, const std::filesystem::path& destination) {
    RecordingObserver observer;
    return ConvertOnDisk(source, destination, observer);
}

std::string Describe(ConversionResult result) {
    return std::string(ConversionResultName(result)) + " (" + std::to_string(ToCode(result)) + ")";
}

std::string Describe(const Outcome& outcome) {
    std::string text = Describe(outcome.result) + ", " + std::to_string(outcome.outputs.size()) + " output(s)";
    // Each detail is cut to 300 characters so that one long reason cannot swamp an assertion
    // message.
    for (const FailureDetail& detail : outcome.details) text += "; " + DetailText(detail).substr(0, 300);
    return text;
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    // ListFolder gives UTF-8 names, so each is turned back into a path before the file is read.
    for (const std::string& name : ListFolder(folder)) contents[name] = ReadFile(folder / PathFromUtf8(name));
    return contents;
}

#ifndef _WIN32
int RunInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    // The child runs the body and leaves with _exit, which skips the exit handlers and destructors
    // it inherited from the test process.
    if (child == 0) ::_exit(body());
    if (child < 0) return -1000;
    int status = 0;
    // A wait cut short by a signal is retried; any other wait failure gives -1002, as a failed
    // fork above gives -1000.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1002;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 11 gives -11; any status that is neither an exit nor a signal falls
    // through to -1001.
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1001;
}
#endif

}  // namespace vemox::test
