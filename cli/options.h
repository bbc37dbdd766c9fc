#pragma once
// The command line of vemox-convert: what it asks for, or the text and exit status that end the run at
// once (help, version, usage errors).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_prompts.h"

namespace vemox {

// What happens when one of several files fails with a code that the dialog asks about.
enum class OnErrorMode { Ask, Continue, Stop };

struct CliOptions {
    std::vector<std::filesystem::path> sources;  // in argument order
    NativeString destination;                    // as typed; may be empty
    OnErrorMode onError = OnErrorMode::Stop;
    bool json = false;
    bool quiet = false;
    bool check = false;  // work out what a conversion would do, creating nothing
};

inline constexpr int kExitCompleted = 0;  // the batch ran through the whole list, every file converted
inline constexpr int kExitStopped = 1;    // the batch stopped early
inline constexpr int kExitUsage = 2;      // the command line was wrong
inline constexpr int kExitFailures = 3;   // the batch ran through the whole list, and a file did not convert
// A cancelled batch, as a shell reports a program that the signal ended: 128 + SIGINT, 128 + SIGTERM.
inline constexpr int kExitInterrupted = 130;  // SIGINT; Ctrl-C or Ctrl-Break on Windows
inline constexpr int kExitTerminated = 143;   // SIGTERM; the console window closed on Windows

struct ParsedCommandLine {
    std::optional<CliOptions> options;  // empty: end now with exitCode, printing the two texts
    int exitCode = kExitCompleted;
    std::string standardOutput;
    std::string standardError;
};

// `arguments` excludes the program name. `inputIsTerminal` decides the default of --on-error.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool inputIsTerminal);

}  // namespace vemox
