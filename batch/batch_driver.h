#pragma once
// The batch: every selected file, in list order, to the converter that its extension names, and each
// outcome turned into the person's next step (go on, ask, or stop with a message). It knows no window:
// the front end hands it the files, a way to read the destination folder, the prompts and an observer,
// and does what belongs to its own window or terminal before and after.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "batch/batch_observer.h"
#include "batch/batch_prompts.h"
#include "batch/file_converter.h"
#include "vemox/cancel_token.h"

namespace vemox {

enum class BatchOutcome {
    RanThrough,  // every file was dealt with: converted, or failed and gone past
    Stopped,     // a message stopped the batch, or the answer was No
    Cancelled,   // the cancel token stopped it; no message was shown
};

// What the batch does after a file that did not convert.
enum class FailureRule {
    Dialog,  // the dialog's rule: codes 1 to 4 of several files ask (Yes goes on), any other failure and
             // an unknown extension show their message and stop
    GoOn,    // every failure and an unknown extension show their message and the batch goes on; a
             // question is still asked, and a No still stops (for scripts that survey a whole study)
};

// How the files of the latest batch ended.
struct BatchTally {
    std::size_t files = 0;      // in the list
    std::size_t converted = 0;  // converted
    std::size_t failed = 0;     // dealt with and not converted (an unknown extension included)
};

class BatchDriver {
public:
    BatchDriver(BatchPrompts& prompts, FileConverter converter, BatchObserver& observer = NullBatchObserver(),
                const CancelToken& cancel = NeverCancelled(), FailureRule rule = FailureRule::Dialog);

    // Converts every path in order. The destination folder is read just before each file, so that what
    // the front end shows at that moment is used.
    BatchOutcome ConvertSelectedFiles(const std::vector<std::filesystem::path>& sourcePaths,
                                      const std::function<std::filesystem::path()>& destinationFolder);
    const BatchTally& Tally() const { return m_tally; }

private:
    BatchPrompts& m_prompts;
    FileConverter m_converter;
    BatchObserver& m_observer;
    const CancelToken& m_cancel;
    FailureRule m_rule;
    BatchTally m_tally;
};

}  // namespace vemox
