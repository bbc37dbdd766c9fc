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
    RanThrough,  // every file was dealt with: converted, or skipped with Yes
    Stopped,     // a message stopped the batch, or the answer was No
    Cancelled,   // the cancel token stopped it; no message was shown
};

class BatchDriver {
public:
    BatchDriver(BatchPrompts& prompts, FileConverter converter, BatchObserver& observer = NullBatchObserver(),
                const CancelToken& cancel = NeverCancelled());

    // Converts every path in order. The destination folder is read just before each file, so that what
    // the front end shows at that moment is used.
    BatchOutcome ConvertSelectedFiles(const std::vector<std::filesystem::path>& sourcePaths,
                                      const std::function<std::filesystem::path()>& destinationFolder);

private:
    BatchPrompts& m_prompts;
    FileConverter m_converter;
    BatchObserver& m_observer;
    const CancelToken& m_cancel;
};

}  // namespace vemox
