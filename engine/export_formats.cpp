// The table of export formats: adding a format is its converter's folder and one entry here.

#include "common/conversion_context.h"
#include "sectioned/vexo_converter.h"
#include "tsv/tsv_converter.h"
#include "vemox/export_format.h"

namespace vemox {
namespace {

template <class Converter>
ConversionResult Convert(ConversionContext& context, ByteSource& source, Destination& destination) {
    Converter converter(context);
    return converter.Convert(source, destination);
}

constexpr ExportFormat kFormats[] = {
    {"vexo", ".vexo", "sectioned export", &Convert<CDorviVexoConverter>},
    {"tsv", ".tsv", "tab-separated export", &Convert<CDorviTsvConverter>},
};

}  // namespace

std::span<const ExportFormat> ExportFormats() { return kFormats; }

const ExportFormat* ExportFormatNamed(std::string_view name) {
    for (const ExportFormat& format : kFormats)
        if (format.name == name) return &format;
    return nullptr;
}

}  // namespace vemox
