#pragma once
// Outcome code of converting one source file. Converters return it; only the front ends turn it into
// words. The values 0 to 8 are fixed: scripts and the JSON output rely on them.

#include <cstdint>
#include <string_view>

namespace vemox {

enum class ConversionResult : std::int32_t {
    Converted = 0,
    CannotOpen = 1,
    NoAreaOfInterest = 2,
    MissingRequiredColumns = 3,
    InvalidHeader = 4,
    CannotCreateTarget = 5,
    NotRecognizable = 6,
    MissingRequiredData = 7,
    MalformedContent = 8,
    // The conversion was stopped through its cancel token. No outcome code of the file: the front ends
    // show it as no code at all, and its observation files have been removed.
    Cancelled = 9,
};

constexpr std::int32_t ToCode(ConversionResult result) { return static_cast<std::int32_t>(result); }

// The enumerator's name ("Converted", "CannotOpen", ...); "Unknown" for a value outside the list.
constexpr std::string_view ConversionResultName(ConversionResult result) {
    switch (result) {
        case ConversionResult::Converted: return "Converted";
        case ConversionResult::CannotOpen: return "CannotOpen";
        case ConversionResult::NoAreaOfInterest: return "NoAreaOfInterest";
        case ConversionResult::MissingRequiredColumns: return "MissingRequiredColumns";
        case ConversionResult::InvalidHeader: return "InvalidHeader";
        case ConversionResult::CannotCreateTarget: return "CannotCreateTarget";
        case ConversionResult::NotRecognizable: return "NotRecognizable";
        case ConversionResult::MissingRequiredData: return "MissingRequiredData";
        case ConversionResult::MalformedContent: return "MalformedContent";
        case ConversionResult::Cancelled: return "Cancelled";
    }
    return "Unknown";
}

}  // namespace vemox
