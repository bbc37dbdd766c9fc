#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace vemox::fuzzing {

void Require(bool condition, std::string_view what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

Sandbox& Sandbox::Get() {
    static Sandbox sandbox;
    return sandbox;
}

Sandbox::Sandbox() {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    Require(!error, "no temporary folder");
    m_root = temp / ("vemox-fuzz-" + std::to_string(::getpid()));
    m_destination = m_root / "out";
    std::filesystem::remove_all(m_root, error);
    std::filesystem::create_directories(m_destination, error);
    Require(!error, "cannot create the sandbox folder");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Sandbox::Get().m_root, ignored);
    });
}

void Sandbox::EmptyDestination(const std::set<std::string>& keep) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_destination, error), end; !error && it != end; it.increment(error)) {
        if (keep.count(it->path().filename().string()) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
    Require(!error, "cannot list the destination folder");
}

void RecordingObserver::OnOutputCreated(const std::filesystem::path& output) {
    ++createdCount;
    Require(!output.has_parent_path(), "an output was created outside the destination");
    createdNames.insert(output.filename().string());
}

void RecordingObserver::OnFailureDetail(std::uint64_t, std::string_view reason) {
    ++failureDetails;
    if (reason.empty()) emptyReason = true;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    Require(file != nullptr, "cannot read back a file");
    std::string bytes;
    char block[8192];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
    std::fclose(file);
    return bytes;
}

void RequireObservationLayout(std::string_view content, std::string_view name) {
    const std::string where = " in " + std::string(name);
    Require(content.size() >= 2 && content.substr(content.size() - 2) == "\r\n", "the file does not end in CR LF" + where);
    std::size_t lineNumber = 0;
    while (!content.empty()) {
        const std::size_t end = content.find("\r\n");
        const std::string_view line = content.substr(0, end);
        content.remove_prefix(end + 2);
        ++lineNumber;
        Require(line.find('\n') == std::string_view::npos, "an LF without CR" + where);
        std::size_t tabs = 0;
        for (char c : line) tabs += c == '\t';
        if (lineNumber == 1) {
            Require(tabs == 1, "the header line does not hold exactly one TAB" + where);
        } else if (lineNumber == 2) {
            Require(line == "0\t\t\t\t\t", "the second line is not the opening row" + where);
        } else {
            Require(tabs == 5 && line.back() == '\t', "an event row does not hold five fields" + where);
            const std::size_t first = line.find('\t');
            const std::size_t second = line.find('\t', first + 1);
            const std::size_t third = line.find('\t', second + 1);
            const std::string_view kind = line.substr(second + 1, third - second - 1);
            Require(kind == "Start" || kind == "Stop", "an event row is neither Start nor Stop" + where);
        }
    }
    Require(lineNumber >= 2, "a file without its header and opening row" + where);
}

int RequireReportedOutputs(const RecordingObserver& observer, const MemoryDestination& destination,
                           const std::set<std::string>& keep) {
    Require(static_cast<std::size_t>(observer.createdCount) == observer.createdNames.size(),
            "the same output was reported twice");
    std::set<std::string> present;
    for (const auto& [name, content] : destination.Files()) {
        if (keep.count(name) != 0) continue;
        present.insert(name);
        Require(name.rfind("Zelvan-", 0) == 0 && name.size() >= 11 && name.substr(name.size() - 4) == ".txt",
                "an output not named Zelvan-...txt: " + name);
        RequireObservationLayout(content, name);
    }
    Require(present == observer.createdNames, "the files in the destination are not those reported as created");
    return static_cast<int>(present.size());
}

}  // namespace vemox::fuzzing
