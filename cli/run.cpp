#include "cli/run.h"

#include <algorithm>

#include "batch/batch_driver.h"
#include "batch/messages.h"
#include "cli/cancel_signals.h"
#include "cli/console_observer.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/terminal_prompts.h"

namespace vemox {
namespace {

constexpr const char* kCancelledText = "Conversion cancelled.";

// The batch and the checks before it; the exit status.
int RunBatch(const CliOptions& options, const FileConverter& converter, TerminalPrompts& prompts,
             ConsoleObserver& observer, ProgressLine& progress, std::ostream& err, const CancelRequest& cancel) {
    // The dialog's checks, in its order: something to convert (a FILE that is not empty), then a folder.
    const bool noSource = std::all_of(options.sources.begin(), options.sources.end(),
                                      [](const std::filesystem::path& source) { return source.empty(); });
    if (noSource || options.destination.empty()) {
        prompts.ShowInformation(BatchMessage{ToNativeText(noSource ? kSelectFileText : kSelectFolderText), {}, {}});
        return kExitStopped;
    }

    BatchDriver driver(prompts, converter, observer, cancel.Token());
    switch (driver.ConvertSelectedFiles(options.sources,
                                        [&options] { return std::filesystem::path(options.destination); })) {
        case BatchOutcome::RanThrough: return kExitCompleted;
        case BatchOutcome::Stopped: return kExitStopped;
        case BatchOutcome::Cancelled: break;
    }
    progress.Erase();
    err << kCancelledText << std::endl;
    return cancel.ExitStatus();
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const FrontEndConverters& converters,
                   ConsoleStreams& console, const CancelRequest& cancel) {
    ParsedCommandLine parsed = ParseCommandLine(arguments, console.inputIsTerminal);
    if (!parsed.options) {
        console.out << parsed.standardOutput << std::flush;
        console.err << parsed.standardError << std::flush;
        return parsed.exitCode;
    }
    const CliOptions& options = *parsed.options;

    ProgressLine progress(console.err, console.errorIsTerminal && !options.quiet, console.errorColumns);
    ConsoleObserver observer(options.json ? &console.out : nullptr, progress, options.check);
    TerminalPrompts prompts(options.onError, !console.errorIsTerminal, console.in, console.err,
                            [&cancel] { AwaitCancelAfterInputEnded(cancel.Token()); });
    const int status = RunBatch(options, options.check ? converters.check : converters.convert, prompts, observer,
                                progress, console.err, cancel);

    // The closing line. A check always says that it wrote nothing, however it ended.
    if (!options.quiet) {
        if (options.check)
            console.err << (status == kExitCompleted ? "Check complete" : "Check stopped") << ": no file was written."
                        << std::endl;
        else if (status == kExitCompleted) console.err << "Conversion is ready" << std::endl;
    }
    return status;
}

}  // namespace vemox
