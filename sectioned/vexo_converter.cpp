#include "sectioned/vexo_converter.h"

#include "writer/line_reader.h"

CDorviVexoConverter::CDorviVexoConverter(ConversionObserver& observer) : m_observer(observer) {}

ConversionResult CDorviVexoConverter::Convert(const std::filesystem::path& source, const std::filesystem::path&) {
    LineReader reader(m_observer);
    if (!reader.Open(source)) return ConversionResult::CannotOpen;
    return ConversionResult::InvalidHeader;
}
