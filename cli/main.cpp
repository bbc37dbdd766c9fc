#include <iostream>

#include "batch/converter_table.h"
#include "cli/console.h"
#include "cli/run.h"

int main(int argc, char** argv) {
    using namespace vemox;
    PrepareConsole();
    ConsoleStreams console{std::cin,
                           std::cout,
                           std::cerr,
                           IsTerminal(StandardStream::Input),
                           IsTerminal(StandardStream::Error),
                           TerminalColumns()};
    return RunCommandLine(CommandLineArguments(argc, argv), StandardConverters(), console);
}
