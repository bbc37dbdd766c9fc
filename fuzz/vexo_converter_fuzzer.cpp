// The ".vexo" converter on arbitrary bytes.

#include "fuzz/converter_fuzzing.h"
#include "sectioned/vexo_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using R = ConversionResult;
    // CannotOpen stays possible: a row section whose column line and table are both empty.
    fuzzing::FuzzOneConversion<CDorviVexoConverter>(
        data, size,
        {".vexo",
         {R::Converted, R::CannotOpen, R::InvalidHeader, R::CannotCreateTarget, R::MissingRequiredData,
          R::MalformedContent},
         true});
    return 0;
}
