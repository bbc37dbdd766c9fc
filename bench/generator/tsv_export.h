#pragma once
// Tab-separated exports: one header line of about 110 column names in either dialect, then one row per
// 300 Hz sample, the recordings one after another, CR LF line ends.

#include <cstdint>

#include "bench/generator/eye_movements.h"
#include "bench/generator/text_sink.h"

namespace benchgen {

struct ExportOptions {
    std::uint64_t seed = 1;
    std::uint64_t targetBytes = 0;  // the export comes out within a few per cent of this
    std::uint32_t recordings = 20;
    std::uint32_t eventPace = kUsualPace;  // how often the eye moves and AOIs are entered and left
};

enum class TsvDialect { Compact, Spaced };

void WriteTsvExport(TextSink& out, const ExportOptions& options, TsvDialect dialect);

}  // namespace benchgen
