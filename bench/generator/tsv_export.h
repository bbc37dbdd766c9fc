#pragma once
// Tab-separated exports: one header line in either dialect, then the rows of the recordings one after
// another. The shape decides the columns and what their rows hold:
//
// - Uniform, the first exports: about 110 columns, one row per 300 Hz sample, the 16 AOI-hit columns
//   last and every hit cell "0" or "1" (about 490 bytes a row);
// - Media, as real exports mostly are: the same columns, the AOIs on pictures of their own and a hit
//   cell empty on every row whose picture does not hold its AOI (see scene.h);
// - Narrow: only the six columns the converter reads and the AOI-hit columns (about 100 bytes a row);
// - Sensor, from head-mounted glasses: a gaze row per 50 Hz sample and four rows of the gyroscope and
//   the accelerometer after each, with the same AOI state, the AOI-hit columns last (about 120 bytes).
//
// The number of AOIs, further columns after the AOI-hit columns, the line end and the length of the
// recordings (a study with a recording every few dozen rows writes as many observation files) are
// options of every shape.

#include <cstdint>

#include "bench/generator/eye_movements.h"
#include "bench/generator/text_sink.h"

namespace benchgen {

enum class TsvShape { Uniform, Media, Narrow, Sensor };
enum class LineEnd { CrLf, Lf };

struct ExportOptions {
    std::uint64_t seed = 1;
    std::uint64_t targetBytes = 0;  // the export comes out within a few per cent of this
    std::uint32_t recordings = 20;
    std::uint32_t eventPace = kUsualPace;  // how often the eye moves and AOIs are entered and left
    // ".tsv" only. Uniform here keeps the exports of programs written before the shapes (the micro
    // benchmarks); vemox-bench-gen's default is Media.
    TsvShape shape = TsvShape::Uniform;
    std::uint32_t aois = 16;
    std::uint32_t afterAoiColumns = 0;
    LineEnd lineEnd = LineEnd::CrLf;
    // About this many rows per recording (within 10 %), as many recordings as fill the size; 0: the
    // size is `recordings` recordings.
    std::uint64_t rowsPerRecording = 0;
    // Spaced only: the header as newer analysis suites write it (units after the times' names, the media
    // in "Presented Media name"); the rows stay as they are.
    bool newerNames = false;
};

enum class TsvDialect { Compact, Spaced };

void WriteTsvExport(TextSink& out, const ExportOptions& options, TsvDialect dialect);

}  // namespace benchgen
