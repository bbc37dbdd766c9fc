#pragma once
// The whole run of vemox-convert behind main(): the command line, then the dialog's Convert command
// through the batch driver, with the terminal standing in for the dialog. Returns the exit status.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "batch/converter_table.h"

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
