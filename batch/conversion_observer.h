#pragma once
// What a front end may watch of a batch: which file of how many, how far the converter has read,
// every observation file created, and where and why a file failed. All hooks default to nothing, so an
// observer overrides only what it shows. Converters report progress once per block read, never per
// line, so the hook costs nothing measurable.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "batch/conversion_result.h"

class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;

    // File `index` (0-based) of `count` is about to be converted.
    virtual void OnFileStarted(std::size_t /*index*/, std::size_t /*count*/,
                               const std::filesystem::path& /*source*/) {}
    // The converter has consumed `bytesRead` of the source's `bytesTotal` bytes.
    virtual void OnProgress(std::uint64_t /*bytesRead*/, std::uint64_t /*bytesTotal*/) {}
    // An observation file was created (reported once, right after its creation).
    virtual void OnOutputCreated(const std::filesystem::path& /*output*/) {}
    // Where and why the current file fails: the 1-based line number (0 when no line applies) and a
    // short reason in plain English, such as "event row has 7 fields; the column line names 8".
    virtual void OnFailureDetail(std::uint64_t /*line*/, std::string_view /*reason*/) {}
    // The converter of file `index` returned `result`.
    virtual void OnFileFinished(std::size_t /*index*/, ConversionResult /*result*/) {}
    // File `index` has an extension that no converter takes; the batch stops there.
    virtual void OnUnknownExtension(std::size_t /*index*/, const std::filesystem::path& /*source*/) {}
};

// An observer that watches nothing; the default wherever no front end is listening.
inline ConversionObserver& NullObserver() {
    static ConversionObserver none;
    return none;
}
