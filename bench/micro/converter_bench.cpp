// Micro-benchmarks of the converters' own hot loops on a generated export in memory: the row scan of
// the tab-separated converter (field walk, hit scan, role values) without reading or writing files, on
// every row (the converter passes over the rows that repeat the row before; these are all the rows);
// and the reading side's work on each block, which finds the rows to pass over.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generator/text_sink.h"
#include "bench/generator/tsv_export.h"
#include "reading/byte_source.h"
#include "tsv/tsv_column_map.h"
#include "tsv/tsv_dialect.h"
#include "tsv/tsv_row_filter.h"
#include "tsv/tsv_row_scan.h"

namespace {

using vemox::TsvColumnMap;
using vemox::TsvColumnRole;
using vemox::TsvDialectNames;
using vemox::TsvRowScan;

struct TsvRows {
    std::string text;
    std::vector<std::string_view> rows;  // without CR LF
    TsvColumnMap columns;
};

// The exports measured: the first ones (every hit cell "0" or "1"), and the shapes of real exports,
// with their empty hit cells.
struct Shape {
    benchgen::TsvDialect dialect;
    benchgen::TsvShape shape;
    std::uint32_t aois;
    std::uint32_t afterAoiColumns = 0;
};
constexpr Shape kCompact{benchgen::TsvDialect::Compact, benchgen::TsvShape::Uniform, 16};
constexpr Shape kSpaced{benchgen::TsvDialect::Spaced, benchgen::TsvShape::Uniform, 16};
constexpr Shape kMedia{benchgen::TsvDialect::Compact, benchgen::TsvShape::Media, 16};
constexpr Shape kNarrow{benchgen::TsvDialect::Compact, benchgen::TsvShape::Narrow, 16};
constexpr Shape kAois200{benchgen::TsvDialect::Compact, benchgen::TsvShape::Media, 200};
constexpr Shape kSensor{benchgen::TsvDialect::Compact, benchgen::TsvShape::Sensor, 16};
constexpr Shape kAfter{benchgen::TsvDialect::Compact, benchgen::TsvShape::Media, 16, 12};

const TsvRows& Export(const Shape& shape) {
    // Made once per shape; a map's entries stay where they are while others are added.
    static std::map<const Shape*, TsvRows> exports;
    TsvRows& rows = exports[&shape];
    if (!rows.rows.empty()) return rows;
    const benchgen::TsvDialect dialect = shape.dialect;
    benchgen::ExportOptions options;
    options.shape = shape.shape;
    options.aois = shape.aois;
    options.afterAoiColumns = shape.afterAoiColumns;
    options.seed = 11;
    options.targetBytes = std::uint64_t{32} << 20;
    {
        benchgen::TextSink sink(&rows.text);
        benchgen::WriteTsvExport(sink, options, dialect);
    }
    std::string_view rest = rows.text;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    bool header = true;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (header) {
            // The header's columns, mapped as the converter's header step maps them.
            const TsvDialectNames& names = vemox::NamesOf(vemox::RecogniseDialect(line));
            std::int32_t index = 0;
            std::size_t begin = 0;
            for (;;) {
                const std::size_t tab = line.find('\t', begin);
                const std::string_view field = line.substr(begin, tab == std::string_view::npos ? tab : tab - begin);
                for (std::size_t role = 0; role < vemox::kTsvRoleCount; ++role) {
                    if (field == names.roleNames[role])
                        rows.columns.AddRoleColumn(index, static_cast<TsvColumnRole>(role));
                }
                if (field.size() >= names.aoiPrefix.size() + names.aoiSuffix.size() &&
                    field.starts_with(names.aoiPrefix) && field.ends_with(names.aoiSuffix)) {
                    rows.columns.AddAoiColumn(
                        index, field.substr(names.aoiPrefix.size(),
                                            field.size() - names.aoiPrefix.size() - names.aoiSuffix.size()));
                }
                if (tab == std::string_view::npos) break;
                begin = tab + 1;
                ++index;
            }
            header = false;
        } else {
            rows.rows.push_back(line);
        }
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    return rows;
}

void BM_TsvRowScan(benchmark::State& state, const Shape& shape) {
    const TsvRows& rows = Export(shape);
    std::uint64_t changes = 0;
    for (auto _ : state) {
        TsvRowScan scan(rows.columns);
        for (std::string_view row : rows.rows) {
            // The line reader's search for the line end brings the row into the cache first.
            benchmark::DoNotOptimize(std::memchr(row.data(), '\n', row.size()));
            scan.ScanRow(row);
            changes += scan.ChangeCount() + (scan.RecordingChanged() ? 1 : 0);
        }
    }
    benchmark::DoNotOptimize(changes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows.text.size()));
    state.counters["ns/row"] = benchmark::Counter(static_cast<double>(state.iterations() * rows.rows.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_TsvRowScan, compact, kCompact)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsvRowScan, spaced, kSpaced)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsvRowScan, media, kMedia)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsvRowScan, narrow, kNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsvRowScan, aois200, kAois200)->Unit(benchmark::kMillisecond);

// What the reading side does with each block of a file: its bytes copied into a buffer of their own (as
// a read leaves them, in cache), their line ends indexed, and with the tab masks the rows to pass over
// marked by the filter. Argument 0: the copy alone, the yardstick; 1: and the line ends; 2: the line
// ends, the tab masks and the marks.
void BM_BlockIndex(benchmark::State& state, const Shape& shape) {
    const TsvRows& rows = Export(shape);
    const std::string_view body = std::string_view(rows.text).substr(rows.text.find('\n') + 1);
    const vemox::TsvRowFilter filter(rows.columns);
    std::vector<char> block(vemox::kSourceBlockSize);
    std::vector<std::uint32_t> lineEnds;
    const auto step = state.range(0);
    std::size_t marked = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < body.size(); at += block.size()) {
            const std::size_t size = std::min(block.size(), body.size() - at);
            std::memcpy(block.data(), body.data() + at, size);
            if (step > 0)
                benchmark::DoNotOptimize(
                    vemox::IndexLineEnds(block.data(), size, step == 2 ? &filter : nullptr, lineEnds));
            benchmark::ClobberMemory();
            for (const std::uint32_t end : lineEnds) marked += (end & vemox::LineFilter::kPassOver) != 0 ? 1 : 0;
        }
    }
    state.counters["marked"] = static_cast<double>(marked);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    state.counters["ns/row"] = benchmark::Counter(static_cast<double>(state.iterations() * rows.rows.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_BlockIndex, media, kMedia)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_BlockIndex, narrow, kNarrow)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_BlockIndex, aois200, kAois200)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_BlockIndex, sensor, kSensor)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_CAPTURE(BM_BlockIndex, after, kAfter)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
