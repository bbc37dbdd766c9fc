#include "cli/run.h"

#include "batch/batch_driver.h"
#include "batch/messages.h"
#include "cli/console_observer.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/terminal_operations.h"

namespace {

// The source field as the dialog would show it: the files, blank-separated. Empty only when every
// file argument is empty.
NativeString SourceFieldText(const std::vector<std::filesystem::path>& sources) {
    NativeString text;
    for (const auto& source : sources) {
        if (!text.empty() && !source.empty()) text += ToNativeText(" ");
        text += source.native();
    }
    return text;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const ConverterTable& converters,
                   ConsoleStreams& console) {
    ParsedCommandLine parsed = ParseCommandLine(arguments, console.inputIsTerminal);
    if (!parsed.options) {
        console.out << parsed.standardOutput << std::flush;
        console.err << parsed.standardError << std::flush;
        return parsed.exitCode;
    }
    const CliOptions& options = *parsed.options;

    ProgressLine progress(console.err, console.errorIsTerminal && !options.quiet, console.errorColumns);
    ConsoleObserver observer(options.json ? &console.out : nullptr, progress);
    TerminalOperations operations(TerminalSettings{SourceFieldText(options.sources), options.destination,
                                                   options.onError, !options.quiet, !console.errorIsTerminal},
                                  console.in, console.err, observer);
    BatchDriver driver(operations, converters, observer);
    const ConvertCommandOutcome outcome = driver.RunConvertCommand(options.sources);
    return outcome == ConvertCommandOutcome::Completed ? kExitCompleted : kExitStopped;
}
