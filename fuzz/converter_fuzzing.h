#pragma once
// One run of a converter on arbitrary bytes, from memory into a folder in memory, checked against what
// every conversion promises: a code it may return, a detail for every failure, whole observation files
// under the names it reported, the files that were there before untouched, and the source unchanged.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "vemox/engine.h"
#include "vemox/memory_destination.h"

namespace vemox::fuzzing {

// Files that sit in the destination from the start, under names that conversions are likely to
// choose. A conversion must pick another name and never change them.
inline const std::set<std::string>& Bystanders() {
    static const std::set<std::string> names = {
        "Zelvan-UnknownProject 1970-01-01 UnknownRecording.txt",
        "Zelvan- R1.txt",
        "Zelvan- a.txt",
    };
    return names;
}

inline constexpr std::string_view kBystanderText = "written before the conversion; must stay as it is\r\n";

struct ConverterPromises {
    ExportFormat format;
    std::initializer_list<ConversionResult> allowed;  // the codes this converter may return
    bool atMostOneOutput;                             // one observation file per source at most
};

inline void FuzzOneConversion(const std::uint8_t* data, std::size_t size, const ConverterPromises& promises) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string source(input);
    MemoryDestination destination;
    for (const std::string& name : Bystanders()) destination.Add(name, std::string(kBystanderText));

    RecordingObserver observer;
    const ConversionOutcome outcome = ConvertBytes(promises.format, source, destination, observer);
    const ConversionResult result = outcome.result;

    if (std::find(promises.allowed.begin(), promises.allowed.end(), result) == promises.allowed.end())
        Require(false, "unexpected outcome code " + std::to_string(ToCode(result)));
    Require(outcome.failure.has_value() == (result != ConversionResult::Converted),
            "a failure without a detail for the user, or a detail without a failure");
    if (outcome.failure) Require(!outcome.failure->reason.empty(), "a failure detail with an empty reason");
    const int outputs = RequireReportedOutputs(observer, destination, Bystanders());
    Require(outcome.outputs.size() == static_cast<std::size_t>(outputs),
            "the outcome lists other files than were reported");
    if (promises.atMostOneOutput) Require(outputs <= 1, "more than one output for one source");
    for (const std::string& name : Bystanders())
        if (destination.Entries().find(name)->second != kBystanderText)
            Require(false, "a file that was there changed: " + name);
    Require(source == input, "the source changed");
}

}  // namespace vemox::fuzzing
