#pragma once
// What a caller may watch of one conversion: how far the source has been read, every observation file
// created, and where and why the conversion failed. All hooks default to nothing, so an observer
// overrides only what it shows. Progress comes once per block read, never per line, so the hook costs
// nothing measurable.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vemox {

class ConversionObserver {
public:
    ConversionObserver() = default;
    virtual ~ConversionObserver() = default;
    ConversionObserver(const ConversionObserver&) = delete;
    ConversionObserver& operator=(const ConversionObserver&) = delete;

    // The converter has consumed `bytesRead` of the source's `bytesTotal` bytes.
    virtual void OnProgress(std::uint64_t /*bytesRead*/, std::uint64_t /*bytesTotal*/) {}
    // An observation file was created (reported once, right after its creation).
    virtual void OnOutputCreated(const std::filesystem::path& /*output*/) {}
    // Where and why the conversion failed: the 1-based line number (0 when no line applies) and a short
    // reason in plain English, such as "event row has 7 fields; the column line names 8". Reported once,
    // just before the converter's failing code is returned.
    virtual void OnFailureDetail(std::uint64_t /*line*/, std::string_view /*reason*/) {}
};

// An observer that watches nothing; the default wherever nobody is listening.
inline ConversionObserver& NullObserver() {
    static ConversionObserver none;
    return none;
}

}  // namespace vemox
