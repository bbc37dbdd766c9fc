/*
 * Builds the check run's converter table: each format runs the ordinary ConvertFile, but into a
 * CheckDestination over the destination folder.
 */
#include "cli/check_converters.h"

namespace vemox {
namespace {

ConverterEntry IntoCheck(ExportFormat format, CheckState& state) {
    // The lambda holds `state` by reference, so the CheckState passed in must outlive the returned
    // table.
    return [format, &state](const std::filesystem::path& source, const std::filesystem::path& destinationFolder,
                            ConversionObserver& observer, const CancelToken& cancel) {
        CheckDestination destination(destinationFolder, state);
        return ConvertFile(format, source, destination, observer, cancel);
    };
}

}  // namespace

ConverterTable CheckConverters(CheckState& state) {
    return ConverterTable{.vexo = IntoCheck(ExportFormat::Vexo, state), .tsv = IntoCheck(ExportFormat::Tsv, state)};
}

}  // namespace vemox
