#pragma once
// The whole run of vemox-convert behind main(): the command line, then the batch through the batch
// driver, with the terminal for prompts. Returns the exit status.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "batch/file_converter.h"
#include "cli/cancel_request.h"

namespace vemox {

struct ConsoleStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
    int errorColumns = 80;
};

// The converters of a run: `convert` creates the observation files; `check` (for --check) reads the
// exports the same way and only works out which files a conversion would create.
struct FrontEndConverters {
    FileConverter convert;
    FileConverter check;
};

// `cancel` may be cancelled at any moment, from another thread or a signal handler: the batch then
// ends as soon as the file in progress has stopped and removed its observation files.
int RunCommandLine(const std::vector<std::string>& arguments, const FrontEndConverters& converters,
                   ConsoleStreams& console, const CancelRequest& cancel);

}  // namespace vemox
