#include "tsv/tsv_converter.h"

#include "writer/line_reader.h"

CDorviTsvConverter::CDorviTsvConverter(ConversionObserver& observer) : m_observer(observer) {}

ConversionResult CDorviTsvConverter::Convert(const std::filesystem::path& source, const std::filesystem::path&) {
    LineReader reader(m_observer);
    if (!reader.Open(source)) return ConversionResult::CannotOpen;
    return ConversionResult::NotRecognizable;
}
