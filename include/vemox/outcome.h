#pragma once
// How the conversion of one export ended: its outcome code, where and why it failed, and the
// observation files it created. The engine returns it whole; only the front ends turn it into words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vemox/output_paths.h"

namespace vemox {

// The values 0 to 8 are fixed: scripts and the JSON records rely on them.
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

// Where and why a conversion failed.
struct FailureDetail {
    std::uint64_t line = 0;  // 1-based line of the source; 0 when no line applies
    std::string reason;      // plain English, e.g. "event row has 7 fields; the column line names 8"

    friend bool operator==(const FailureDetail&, const FailureDetail&) = default;
};

struct ConversionOutcome {
    ConversionResult result = ConversionResult::Converted;
    // Set for a failure whose cause the converter could tell; empty for Converted and Cancelled. When one
    // failure led to another (the data ended early, and a row then looked cut short), the detail is that
    // of the cause: the failure that a converter noted last before it returned.
    std::optional<FailureDetail> failure;
    // The observation files created, in creation order, as the destination names them (its PathOf). They
    // stay where they are after a failure; a cancelled conversion has removed its own, and lists none.
    OutputPaths outputs;

    bool Converted() const { return result == ConversionResult::Converted; }

    friend bool operator==(const ConversionOutcome&, const ConversionOutcome&) = default;
};

}  // namespace vemox
