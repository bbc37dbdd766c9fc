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

// "3 of 5 files converted; 2 failed": the line that follows the closing line when any file failed.
std::string Summary(const BatchTally& tally) {
    return std::to_string(tally.converted) + " of " + std::to_string(tally.files) +
           (tally.files == 1 ? " file" : " files") + " converted; " + std::to_string(tally.failed) + " failed";
}

// The batch and the checks before it; the exit status. A check, and --on-error continue, go on past
// every failure, so that a whole study is surveyed or converted as far as it can be.
int RunBatch(const CliOptions& options, const FileConverter& converter, TerminalPrompts& prompts,
             ConsoleObserver& observer, ProgressLine& progress, std::ostream& err, const CancelRequest& cancel,
             BatchTally& tally) {
    // The dialog's checks, in its order: something to convert (a FILE that is not empty), then a folder.
    const bool noSource = std::all_of(options.sources.begin(), options.sources.end(),
                                      [](const std::filesystem::path& source) { return source.empty(); });
    if (noSource || options.destination.empty()) {
        prompts.ShowInformation(BatchMessage{ToNativeText(noSource ? kSelectFileText : kSelectFolderText), {}, {}});
        return kExitStopped;
    }

    const FailureRule rule =
        options.check || options.onError == OnErrorMode::Continue ? FailureRule::GoOn : FailureRule::Dialog;
    BatchDriver driver(prompts, converter, observer, cancel.Token(), rule);
    const BatchOutcome outcome =
        driver.ConvertSelectedFiles(options.sources, [&options] { return std::filesystem::path(options.destination); });
    tally = driver.Tally();
    switch (outcome) {
        case BatchOutcome::RanThrough: return tally.failed == 0 ? kExitCompleted : kExitFailures;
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
    TerminalPrompts prompts(options.onError, options.check, !console.errorIsTerminal, console.in, console.err,
                            [&cancel] { AwaitCancelAfterInputEnded(cancel.Token()); });
    BatchTally tally;
    const int status = RunBatch(options, options.check ? converters.check : converters.convert, prompts, observer,
                                progress, console.err, cancel, tally);

    // The closing line, the dialog's, and a summary after it when a file failed. A check always says that
    // it wrote nothing, however it ended.
    if (!options.quiet) {
        const bool ranThrough = status == kExitCompleted || status == kExitFailures;
        if (options.check)
            console.err << (ranThrough ? "Check complete" : "Check stopped") << ": no file was written." << std::endl;
        else if (ranThrough) console.err << "Conversion is ready" << std::endl;
        if (ranThrough && tally.failed > 0) console.err << Summary(tally) << std::endl;
    }
    return status;
}

}  // namespace vemox
