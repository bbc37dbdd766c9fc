#pragma once
// How the batch reaches a converter: one entry per export format, each converting one source file into
// a destination folder with a fresh converter. The standard table runs the engine into the folder on
// disk; a check run, or a test, puts other entries in its place.

#include <filesystem>
#include <functional>

#include "conversion/cancel_token.h"
#include "conversion/conversion_observer.h"
#include "conversion/conversion_result.h"
#include "engine/engine.h"

namespace vemox {

using ConverterEntry =
    std::function<ConversionResult(const std::filesystem::path& source, const std::filesystem::path& destinationFolder,
                                   ConversionObserver& observer, const CancelToken& cancel)>;

struct ConverterTable {
    ConverterEntry vexo;
    ConverterEntry tsv;

    const ConverterEntry& For(ExportFormat format) const { return format == ExportFormat::Vexo ? vexo : tsv; }
};

// Both formats through the engine, into the destination folder as it stands on disk.
ConverterTable StandardConverters();

}  // namespace vemox
