/*
 * The program entry: it prepares the console and the cancel handlers, then runs the command line
 * with the writing and the check converters.
 */
#include <iostream>

#include "batch/file_converter.h"
#include "cli/cancel_signals.h"
#include "cli/console.h"
#include "cli/run.h"

int main(int argc, char** argv) {
    using namespace vemox;
    PrepareConsole();
    const CancelRequest& cancel = CancelOnSignals();
    ConsoleStreams console{
        std::cin,         std::cout, std::cerr, IsTerminal(StandardStream::Input), IsTerminal(StandardStream::Error),
        TerminalColumns()};
    CheckState checkState;
    const int status = RunCommandLine(CommandLineArguments(argc, argv),
                                      FrontEndConverters{IntoFolders(), IntoCheck(checkState)}, console, cancel);
    // Must follow RunCommandLine's return: the Windows close handler waits for this before it ends
    // the process.
    NoteRunEnded();
    if (status == kExitInterrupted || status == kExitTerminated) EndAsCancelled(status);
    return status;
}
