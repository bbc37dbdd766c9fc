#pragma once
// The engine's own entry for any ByteSource: what ConvertFile and ConvertBytes run, and what a front end
// that reads its exports another way (in blocks from a browser's file, say) calls directly.

#include "reading/byte_source.h"
#include "vemox/engine.h"

namespace vemox {

ConversionOutcome ConvertSource(const ExportFormat& format, ByteSource& source, Destination& destination,
                                ConversionObserver& observer = NullObserver(),
                                const CancelToken& cancel = NeverCancelled());

}  // namespace vemox
