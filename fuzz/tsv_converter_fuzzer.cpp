// The ".tsv" converter on arbitrary bytes.

#include "fuzz/converter_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using R = vemox::ConversionResult;
    // The source is always readable (it is in memory), so CannotOpen never applies; MissingRequiredData
    // and MalformedContent belong to the sectioned format.
    vemox::fuzzing::FuzzOneConversion(data, size,
                                      {*vemox::ExportFormatNamed("tsv"),
                                       {R::Converted, R::NoAreaOfInterest, R::MissingRequiredColumns, R::InvalidHeader,
                                        R::CannotCreateTarget, R::NotRecognizable},
                                       false});
    return 0;
}
