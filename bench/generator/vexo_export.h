#pragma once
// Sectioned exports: the header tag and version line, the four column-information tables, the recording
// and media rows, a "[Data]" section of one 40-column row per 300 Hz sample that holds most of the
// bytes, and an "[Event]" section of AOI visits, fixations, saccades, pictures shown and clicks; CR LF.
// At a faster pace (ExportOptions::eventPace) the "[Event]" section takes a larger share of the bytes
// and the "[Data]" section, with fewer samples, a smaller one.

#include <cstdint>

#include "bench/generator/eye_movements.h"
#include "bench/generator/text_sink.h"
#include "bench/generator/tsv_export.h"

namespace benchgen {

// The paces that VexoEventPace tries: a tenth of the usual one to a hundred times it.
inline constexpr std::uint32_t kSlowestPace = kUsualPace / 10;
inline constexpr std::uint32_t kFastestPace = kUsualPace * 100;

// The pace at which the "[Event]" section makes up `share` (0 to 1) of the bytes of an export of
// `options` (whose eventPace is not looked at); 0 when no pace in the range comes to it.
std::uint32_t VexoEventPace(const ExportOptions& options, double share);

void WriteVexoExport(TextSink& out, const ExportOptions& options);

}  // namespace benchgen
