#include "cli/run.h"

#include <algorithm>

#include "batch/batch_driver.h"
#include "batch/messages.h"
#include "cli/console_observer.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/terminal_prompts.h"

namespace vemox {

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
    TerminalPrompts prompts(options.onError, !console.errorIsTerminal, console.in, console.err, observer);

    // The dialog's checks, in its order: something to convert (a FILE that is not empty), then a folder.
    const bool noSource = std::all_of(options.sources.begin(), options.sources.end(),
                                      [](const std::filesystem::path& source) { return source.empty(); });
    if (noSource || options.destination.empty()) {
        prompts.ShowInformation(ToNativeText(noSource ? kSelectFileText : kSelectFolderText));
        return kExitStopped;
    }

    BatchDriver driver(prompts, converters, observer);
    const std::filesystem::path destination(options.destination);
    const BatchOutcome outcome = driver.ConvertSelectedFiles(options.sources, [&] { return destination; });
    if (outcome != BatchOutcome::RanThrough) return kExitStopped;
    if (!options.quiet) console.err << "Conversion is ready" << std::endl;
    return kExitCompleted;
}

}  // namespace vemox
