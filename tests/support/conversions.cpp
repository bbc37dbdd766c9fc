#include "tests/support/conversions.h"

#include "batch/converter_table.h"
#include "batch/extension_rule.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace vemox::test {

std::vector<std::string> Outcome::FileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

std::string Outcome::OnlyFile() const { return files.size() == 1 ? files.begin()->second : std::string(); }

std::string Outcome::LastDetail() const { return details.empty() ? std::string() : details.back().reason; }

Outcome ConvertInMemory(ExportFormat format, std::string_view bytes, MemoryDestination& destination,
                        RecordingObserver& observer, const CancelToken& cancel) {
    const std::size_t outputsBefore = observer.outputs.size();
    const std::size_t detailsBefore = observer.details.size();
    Outcome outcome;
    outcome.result = ConvertBytes(format, bytes, destination, observer, cancel);
    outcome.outputs.assign(observer.outputs.begin() + static_cast<std::ptrdiff_t>(outputsBefore),
                           observer.outputs.end());
    outcome.details.assign(observer.details.begin() + static_cast<std::ptrdiff_t>(detailsBefore),
                           observer.details.end());
    outcome.files = destination.Files();
    return outcome;
}

Outcome ConvertInMemory(ExportFormat format, std::string_view bytes) {
    MemoryDestination destination;
    RecordingObserver observer;
    return ConvertInMemory(format, bytes, destination, observer);
}

Outcome ConvertOnDisk(const std::filesystem::path& source, const std::filesystem::path& destination,
                      RecordingObserver& observer, const CancelToken& cancel) {
    const ConverterTable converters = StandardConverters();
    const ExportFormat format = FormatOf(source.native()).value_or(ExportFormat::Tsv);
    const std::size_t outputsBefore = observer.outputs.size();
    const std::size_t detailsBefore = observer.details.size();
    Outcome outcome;
    outcome.result = converters.For(format)(source, destination, observer, cancel);
    outcome.outputs.assign(observer.outputs.begin() + static_cast<std::ptrdiff_t>(outputsBefore),
                           observer.outputs.end());
    outcome.details.assign(observer.details.begin() + static_cast<std::ptrdiff_t>(detailsBefore),
                           observer.details.end());
    std::error_code error;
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
    for (const FailureDetail& detail : outcome.details) text += "; " + DetailText(detail).substr(0, 300);
    return text;
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : ListFolder(folder)) contents[name] = ReadFile(folder / PathFromUtf8(name));
    return contents;
}

#ifndef _WIN32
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

}  // namespace vemox::test
