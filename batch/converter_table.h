#pragma once
// How the driver reaches a converter: one entry per kind of source. Each call constructs a fresh
// converter object, calls its Convert with the source path and the destination folder, and destroys it,
// so nothing of one conversion carries over to the next.

#include <exception>
#include <filesystem>
#include <functional>
#include <new>

#include "batch/conversion_observer.h"
#include "batch/conversion_result.h"

using ConverterEntry = std::function<ConversionResult(
    const std::filesystem::path& source, const std::filesystem::path& destination, ConversionObserver& observer)>;

struct ConverterTable {
    ConverterEntry vexo;
    ConverterEntry tsv;
};

// The entry for a converter class that is constructed with an observer and offers
// `ConversionResult Convert(const path& source, const path& destination)`. Converters report failures as
// codes; should one still throw (memory exhausted on a gigantic line), the failure becomes a code here
// so that no exception reaches a front end.
template <class Converter>
ConversionResult ConvertWithFreshConverter(const std::filesystem::path& source,
                                           const std::filesystem::path& destination, ConversionObserver& observer) {
    try {
        Converter converter(observer);
        return converter.Convert(source, destination);
    } catch (const std::bad_alloc&) {
        observer.OnFailureDetail(0, "not enough memory to convert this file");
        return ConversionResult::MalformedContent;
    } catch (const std::exception& error) {
        observer.OnFailureDetail(0, error.what());
        return ConversionResult::MalformedContent;
    }
}

// The two real converters: ".vexo" and ".tsv".
ConverterTable StandardConverters();
