#pragma once
// One run of a converter on arbitrary bytes: the input becomes a source file, the converter writes into
// the sandbox's destination, and the outcome is checked against what every conversion promises.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "batch/conversion_result.h"
#include "fuzz/fuzz_support.h"

namespace fuzzing {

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

inline void PlaceBystanders() {
    for (const std::string& name : Bystanders()) WriteWholeFile(Sandbox::Get().Destination() / name, kBystanderText);
}

inline void RequireBystandersIntact() {
    for (const std::string& name : Bystanders())
        Require(ReadWholeFile(Sandbox::Get().Destination() / name) == kBystanderText, "a file that was there changed: " + name);
}

struct ConverterPromises {
    std::string_view extension;                      // of the source file
    std::initializer_list<ConversionResult> allowed;  // the codes this converter may return
    bool atMostOneOutput;                            // one observation file per source at most
};

template <class Converter>
void FuzzOneConversion(const std::uint8_t* data, std::size_t size, const ConverterPromises& promises) {
    static const bool placed = (PlaceBystanders(), true);
    (void)placed;
    Sandbox& sandbox = Sandbox::Get();
    const std::filesystem::path source = sandbox.WriteSource(promises.extension, data, size);

    RecordingObserver observer;
    ConversionResult result;
    {
        Converter converter(observer);
        result = converter.Convert(source, sandbox.Destination());
    }

    Require(std::find(promises.allowed.begin(), promises.allowed.end(), result) != promises.allowed.end(),
            "unexpected outcome code " + std::to_string(ToCode(result)));
    if (result != ConversionResult::Converted)
        Require(observer.failureDetails > 0, "a failure without a detail for the user");
    Require(!observer.emptyReason, "a failure detail with an empty reason");
    const int outputs = RequireReportedOutputs(observer, Bystanders());
    if (promises.atMostOneOutput) Require(outputs <= 1, "more than one output for one source");
    RequireBystandersIntact();
    Require(ReadWholeFile(source) == std::string_view(reinterpret_cast<const char*>(data), size),
            "the source file changed");
    sandbox.EmptyDestination(Bystanders());
}

}  // namespace fuzzing
