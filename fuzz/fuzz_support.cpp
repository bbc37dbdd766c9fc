/*
 * Supports the fuzz targets. Require aborts with a message on a failed check. Sandbox is a
 * per-process folder under the temporary directory, made on first use. RecordingObserver collects
 * the output names a converter reports. RequireReportedOutputs compares those names with what a
 * MemoryDestination holds, then runs RequireObservationLayout on each output, line by line.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace vemox::fuzzing {

void Require(bool condition, std::string_view what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    // std::abort runs no atexit handlers, so a failing run leaves its sandbox folder on disk.
    std::abort();
}

Sandbox& Sandbox::Get() {
    // A function-local static: built once per process, on the first Get, with thread-safe
    // initialization guaranteed by the language.
    static Sandbox sandbox;
    return sandbox;
}

Sandbox::Sandbox() {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    Require(!error, "no temporary folder");
    // The process id keeps parallel fuzzing processes in separate folders.
    m_root = temp / ("vemox-fuzz-" + std::to_string(::getpid()));
    m_destination = m_root / "out";
    // Clears a folder left by an earlier process with the same id. create_directories resets
    // `error` on success, so only a creation failure reaches the check.
    std::filesystem::remove_all(m_root, error);
    std::filesystem::create_directories(m_destination, error);
    Require(!error, "cannot create the sandbox folder");
    // The lambda captures nothing, so it converts to the plain function pointer that atexit takes.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Sandbox::Get().m_root, ignored);
    });
}

void Sandbox::EmptyDestination(const std::set<std::string>& keep) {
    std::error_code error;
    // increment(error) reports a failed step through `error` instead of throwing. The loop stops
    // at the first error, and the check below reports it.
    for (std::filesystem::directory_iterator it(m_destination, error), end; !error && it != end; it.increment(error)) {
        // Compares by file name alone, so a kept name is spared whether it is a file or a folder.
        if (keep.count(it->path().filename().string()) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
    Require(!error, "cannot list the destination folder");
}

void RecordingObserver::OnOutputCreated(const std::filesystem::path& output) {
    // A destination in memory reports the name alone; anything with a folder went somewhere else.
    const std::string& name = output.native();
    Require(name.find('/') == std::string::npos, "an output was created outside the destination");
    createdNames.push_back(name);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    Require(file != nullptr, "cannot read back a file");
    std::string bytes;
    char block[8192];
    // Reads 8192-byte blocks until fread returns 0.
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
    std::fclose(file);
    return bytes;
}

namespace {

// Require, naming the file; the message is put together only when the check fails, since the checks
// run on every line of every output of every run.
void RequireIn(bool condition, std::string_view what, std::string_view name) {
    if (!condition) Require(false, std::string(what) + " in " + std::string(name));
}

}  // namespace

void RequireObservationLayout(std::string_view content, std::string_view name) {
    // Checked first because the loop depends on it: when the content ends in CR LF, every find
    // below finds a terminator, so `end` is never npos.
    RequireIn(content.size() >= 2 && content.substr(content.size() - 2) == "\r\n", "the file does not end in CR LF",
              name);
    std::size_t lineNumber = 0;
    while (!content.empty()) {
        const std::size_t end = content.find("\r\n");
        const std::string_view line = content.substr(0, end);
        content.remove_prefix(end + 2);
        ++lineNumber;
        RequireIn(line.find('\n') == std::string_view::npos, "an LF without CR", name);
        std::size_t tabs = 0;
        for (char c : line) tabs += c == '\t';
        if (lineNumber == 1) {
            RequireIn(tabs == 1, "the header line does not hold exactly one TAB", name);
        } else if (lineNumber == 2) {
            RequireIn(line == "0\t\t\t\t\t", "the second line is not the opening row", name);
        } else {
            // Five TABs with one at the end make six fields, the last empty, so the three finds
            // below succeed. The kind lies between the second and third TAB:
            // "12\tR1\tStart\tx\ty\t" gives "Start".
            RequireIn(tabs == 5 && line.back() == '\t', "an event row does not hold five fields", name);
            const std::size_t first = line.find('\t');
            const std::size_t second = line.find('\t', first + 1);
            const std::size_t third = line.find('\t', second + 1);
            const std::string_view kind = line.substr(second + 1, third - second - 1);
            RequireIn(kind == "Start" || kind == "Stop", "an event row is neither Start nor Stop", name);
        }
    }
    // A file holding only its header line reaches here with a count of 1 and fails.
    RequireIn(lineNumber >= 2, "a file without its header and opening row", name);
}

int RequireReportedOutputs(RecordingObserver& observer, const MemoryDestination& destination,
                           const std::set<std::string>& keep) {
    // Reported in the order of creation, each once: the names the destination created, as they came.
    Require(observer.createdNames == destination.CreatedNames(),
            "the files reported as created are not those the destination created");
    // The bystanders remain, so the destination must hold exactly those plus one entry per
    // reported name.
    Require(destination.Entries().size() == keep.size() + observer.createdNames.size(),
            "the destination holds a file that was not reported, or lost one that was");
    for (const std::string& name : observer.createdNames) {
        const auto file = destination.Entries().find(name);
        if (file == destination.Entries().end()) Require(false, "a file reported as created is gone: " + name);
        // 11 is the length of "Zelvan-" plus ".txt", so the part between them may be empty.
        RequireIn(name.starts_with("Zelvan-") && name.size() >= 11 && name.ends_with(".txt"),
                  "an output not named Zelvan-...txt", name);
        RequireObservationLayout(file->second, name);
    }
    return static_cast<int>(observer.createdNames.size());
}

}  // namespace vemox::fuzzing
