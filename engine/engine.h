#pragma once
// The conversion engine: converts one export, read from a file or from bytes in memory, into
// observation files in a Destination, watched by an observer and stoppable through a cancel token.
// It knows no window and no terminal; the batch rules and both front ends are built on it, and another
// program can use it the same way.
//
//     vemox::FolderDestination out("/data/observations");
//     const vemox::ConversionResult result =
//         vemox::ConvertFile(vemox::ExportFormat::Tsv, "/data/exports/study.tsv", out);
//
// Every call converts with a fresh converter. Whatever the input, the call returns an outcome code:
// a failure comes with its detail (line and reason) through the observer's OnFailureDetail, and the
// observation files written before it stay. A cancelled conversion returns Cancelled and leaves no
// observation file of its own behind: those it had created are removed, and nothing else is touched.

#include <filesystem>
#include <string_view>

#include "conversion/byte_source.h"
#include "conversion/cancel_token.h"
#include "conversion/conversion_observer.h"
#include "conversion/conversion_result.h"
#include "conversion/destination.h"
#include "conversion/folder_destination.h"
#include "conversion/memory_destination.h"

namespace vemox {

enum class ExportFormat {
    Vexo,  // the sectioned export: one observation file
    Tsv,   // the tab-separated export: one observation file per run of rows of one recording
};

// Converts the export that `source` holds.
ConversionResult ConvertSource(ExportFormat format, ByteSource& source, Destination& destination,
                               ConversionObserver& observer = NullObserver(),
                               const CancelToken& cancel = NeverCancelled());

// Converts the export file at `source`; CannotOpen when it cannot be opened or is no regular file.
ConversionResult ConvertFile(ExportFormat format, const std::filesystem::path& source, Destination& destination,
                             ConversionObserver& observer = NullObserver(),
                             const CancelToken& cancel = NeverCancelled());

// Converts an export held in memory; `bytes` must stay unchanged during the call.
ConversionResult ConvertBytes(ExportFormat format, std::string_view bytes, Destination& destination,
                              ConversionObserver& observer = NullObserver(),
                              const CancelToken& cancel = NeverCancelled());

}  // namespace vemox
