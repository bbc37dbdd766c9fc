/*
 * Builds the standard table, one folder-converting entry per export format.
 */
#include "batch/converter_table.h"

namespace vemox {
namespace {

ConverterEntry IntoFolder(ExportFormat format) {
    // The format is captured by value, and each call makes its own destination, so no state
    // carries from one file to the next.
    return [format](const std::filesystem::path& source, const std::filesystem::path& destinationFolder,
                    ConversionObserver& observer, const CancelToken& cancel) {
        FolderDestination destination(destinationFolder);
        return ConvertFile(format, source, destination, observer, cancel);
    };
}

}  // namespace

ConverterTable StandardConverters() {
    return ConverterTable{.vexo = IntoFolder(ExportFormat::Vexo), .tsv = IntoFolder(ExportFormat::Tsv)};
}

}  // namespace vemox
