#pragma once
// Outcome code of converting one source file. Converters return it; only the front ends turn it into
// words. The values are fixed: scripts and the JSON output rely on them.

#include <cstdint>
#include <string_view>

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
    }
    return "Unknown";
}
