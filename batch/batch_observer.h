#pragma once
// What a front end may watch of a batch: everything of each conversion, and which file of how many is
// being dealt with and how it ended.

#include <cstddef>
#include <filesystem>

#include "conversion/conversion_observer.h"
#include "conversion/conversion_result.h"

namespace vemox {

class BatchObserver : public ConversionObserver {
public:
    // File `index` (0-based) of `count` is about to be converted.
    virtual void OnFileStarted(std::size_t /*index*/, std::size_t /*count*/, const std::filesystem::path& /*source*/) {}
    // The conversion of file `index` returned `result`.
    virtual void OnFileFinished(std::size_t /*index*/, ConversionResult /*result*/) {}
    // File `index` has an extension that no converter takes; the batch stops there.
    virtual void OnUnknownExtension(std::size_t /*index*/, const std::filesystem::path& /*source*/) {}
};

// An observer that watches nothing.
inline BatchObserver& NullBatchObserver() {
    static BatchObserver none;
    return none;
}

}  // namespace vemox
