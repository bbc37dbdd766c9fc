// The ".tsv" converter on arbitrary bytes.

#include "fuzz/converter_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using R = vemox::ConversionResult;
    // The source is always readable (it is in memory), so CannotOpen never applies; MissingRequiredData
    // belongs to the sectioned format. MalformedContent comes from a value over the cap or a timestamp in
    // microseconds that is no number.
    vemox::fuzzing::FuzzOneConversion(data, size,
                                      {*vemox::ExportFormatNamed("tsv"),
                                       {R::Converted, R::NoAreaOfInterest, R::MissingRequiredColumns, R::InvalidHeader,
                                        R::CannotCreateTarget, R::NotRecognizable, R::MalformedContent},
                                       false});
    return 0;
}
