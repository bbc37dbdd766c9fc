#pragma once
// What a front end may watch of a batch: each conversion's progress and files, and which file of how
// many is being dealt with and how it ended.

#include <cstddef>
#include <filesystem>

#include "vemox/observer.h"
#include "vemox/outcome.h"

namespace vemox {

class BatchObserver : public ConversionObserver {
public:
    // File `index` (0-based) of `count` is about to be converted.
    virtual void OnFileStarted(std::size_t /*index*/, std::size_t /*count*/, const std::filesystem::path& /*source*/) {}
    // The conversion of file `index` ended with `outcome`.
    virtual void OnFileFinished(std::size_t /*index*/, const ConversionOutcome& /*outcome*/) {}
    // File `index` has an extension that no converter takes; the batch stops there.
    virtual void OnUnknownExtension(std::size_t /*index*/, const std::filesystem::path& /*source*/) {}
};

// An observer that watches nothing.
inline BatchObserver& NullBatchObserver() {
    static BatchObserver none;
    return none;
}

}  // namespace vemox
