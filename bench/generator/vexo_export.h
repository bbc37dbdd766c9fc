#pragma once
// Sectioned exports: the header tag and version line, the four column-information tables, the recording
// and media rows, a "[Data]" section of one 40-column row per 300 Hz sample that holds most of the
// bytes, and an "[Event]" section of AOI visits, fixations, saccades, pictures shown and clicks; CR LF.

#include "bench/generator/text_sink.h"
#include "bench/generator/tsv_export.h"

namespace benchgen {

void WriteVexoExport(TextSink& out, const ExportOptions& options);

}  // namespace benchgen
