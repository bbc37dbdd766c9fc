// The ".tsv" converter on arbitrary bytes.

#include "fuzz/converter_fuzzing.h"
#include "tsv/tsv_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using R = ConversionResult;
    // The source is always a readable regular file, so CannotOpen never applies; MissingRequiredData
    // and MalformedContent belong to the sectioned format.
    fuzzing::FuzzOneConversion<CDorviTsvConverter>(
        data, size,
        {".tsv",
         {R::Converted, R::NoAreaOfInterest, R::MissingRequiredColumns, R::InvalidHeader, R::CannotCreateTarget,
          R::NotRecognizable},
         false});
    return 0;
}
