#pragma once
// What a caller may watch of one conversion while it runs: how far the source has been read, and each
// observation file as it is created. How it ended comes back as its ConversionOutcome. All hooks default
// to nothing, so an observer overrides only what it shows. Progress comes once per block read, never
// per line, so the hook costs nothing measurable.

#include <cstdint>
#include <filesystem>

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
};

// An observer that watches nothing; the default wherever nobody is listening.
inline ConversionObserver& NullObserver() {
    static ConversionObserver none;
    return none;
}

}  // namespace vemox
