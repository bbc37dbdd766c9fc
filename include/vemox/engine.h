#pragma once
// The conversion engine: converts one export, read from a file or from bytes in memory, into
// observation files in a Destination, watched by an observer and stoppable through a cancel token.
// It knows no window and no terminal; the batch rules and the front ends are built on it, and another
// program can use it the same way:
//
//     const vemox::ExportFormat* format = vemox::ExportFormatOf("/data/exports/study.tsv");
//     vemox::FolderDestination out("/data/observations");
//     const vemox::ConversionOutcome outcome = vemox::ConvertFile(*format, "/data/exports/study.tsv", out);
//
// Every call converts with a fresh converter and returns the outcome whatever the input: its code, the
// failure's detail (line and reason), and the observation files created, which stay after a failure. A
// cancelled conversion returns Cancelled and leaves no observation file of its own behind: those it had
// created are removed, and nothing else is touched.

#include <filesystem>
#include <string_view>

#include "vemox/cancel_token.h"
#include "vemox/destination.h"
#include "vemox/export_format.h"
#include "vemox/folder_destination.h"
#include "vemox/memory_destination.h"
#include "vemox/observer.h"
#include "vemox/outcome.h"

namespace vemox {

// Converts the export file at `source`; CannotOpen when it cannot be opened or is no regular file.
ConversionOutcome ConvertFile(const ExportFormat& format, const std::filesystem::path& source, Destination& destination,
                              ConversionObserver& observer = NullObserver(),
                              const CancelToken& cancel = NeverCancelled());

// Converts an export held in memory; `bytes` must stay unchanged during the call.
ConversionOutcome ConvertBytes(const ExportFormat& format, std::string_view bytes, Destination& destination,
                               ConversionObserver& observer = NullObserver(),
                               const CancelToken& cancel = NeverCancelled());

}  // namespace vemox
