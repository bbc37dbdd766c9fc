/*
 * Makes the two file converters: one writes into a folder on disk, and the other checks against
 * shared state without creating anything.
 */
#include "batch/file_converter.h"

namespace vemox {

FileConverter IntoFolders() {
    return [](const ExportFormat& format, const std::filesystem::path& source,
              const std::filesystem::path& destinationFolder, ConversionObserver& observer, const CancelToken& cancel) {
        FolderDestination destination(destinationFolder);
        return ConvertFile(format, source, destination, observer, cancel);
    };
}

FileConverter IntoCheck(CheckState& state) {
    // The state is captured by reference, so it must outlive the returned converter; each call
    // gets a new CheckDestination over that same state.
    return [&state](const ExportFormat& format, const std::filesystem::path& source,
                    const std::filesystem::path& destinationFolder, ConversionObserver& observer,
                    const CancelToken& cancel) {
        CheckDestination destination(destinationFolder, state);
        return ConvertFile(format, source, destination, observer, cancel);
    };
}

}  // namespace vemox
