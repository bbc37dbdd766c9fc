#pragma once
// How the batch converts one source file: with the engine, in the format that its extension named, into
// a destination folder. A conversion writes into the folder on disk; a check run works out the same
// without creating anything; tests put stand-ins in their place.

#include <filesystem>
#include <functional>

#include "vemox/engine.h"
#include "writing/check_destination.h"

namespace vemox {

using FileConverter = std::function<ConversionOutcome(const ExportFormat& format, const std::filesystem::path& source,
                                                      const std::filesystem::path& destinationFolder,
                                                      ConversionObserver& observer, const CancelToken& cancel)>;

// Into the folder on disk, creating the observation files.
FileConverter IntoFolders();
// Into a CheckDestination of the folder: nothing is created. Every file of the run shares `state`, so
// that a file finds the names of the files before it taken.
FileConverter IntoCheck(CheckState& state);

}  // namespace vemox
