// The ".vexo" converter on arbitrary bytes.

#include "fuzz/converter_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using R = vemox::ConversionResult;
    // CannotOpen stays possible: a row section whose column line and table are both empty.
    vemox::fuzzing::FuzzOneConversion(data, size,
                                      {*vemox::ExportFormatNamed("vexo"),
                                       {R::Converted, R::CannotOpen, R::InvalidHeader, R::CannotCreateTarget,
                                        R::MissingRequiredData, R::MalformedContent},
                                       true});
    return 0;
}
