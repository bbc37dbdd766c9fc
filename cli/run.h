#pragma once
// The whole run of vemox-convert behind main(): the command line, then the batch through the batch
// driver, with the terminal for prompts. Returns the exit status.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "batch/converter_table.h"

namespace vemox {

struct ConsoleStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
    int errorColumns = 80;
};

int RunCommandLine(const std::vector<std::string>& arguments, const ConverterTable& converters,
                   ConsoleStreams& console);

}  // namespace vemox
