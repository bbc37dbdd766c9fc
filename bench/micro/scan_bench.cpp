// Micro-benchmarks of the hot loops of a conversion, on a generated export held in memory: finding line
// ends, walking a row's fields up to the AOI-hit columns, reading the hits, and the shared line reader
// on a file in the page cache. Each reports bytes per second, so the figures compare with `wc -l`.
//
// The scanning variants here are yardsticks: they show how fast a loop over the same bytes can go, so
// that a converter's own loop (benchmarked in converter_bench.cpp) can be judged against them.

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/generator/text_sink.h"
#include "bench/generator/tsv_export.h"
#include "reading/file_source.h"
#include "reading/line_reader.h"
#include "scan/byte_scan.h"

namespace {

constexpr std::uint64_t kExportBytes = std::uint64_t{32} << 20;

const std::string& TsvExport() {
    static const std::string text = [] {
        std::string out;
        benchgen::ExportOptions options;
        options.seed = 11;
        options.targetBytes = kExportBytes;
        {
            benchgen::TextSink sink(&out);
            benchgen::WriteTsvExport(sink, options, benchgen::TsvDialect::Compact);
        }
        return out;
    }();
    return text;
}

// Column indexes of the AOI-hit columns of the generated header (the last 16).
std::vector<std::size_t> AoiColumns(std::string_view header) {
    std::vector<std::size_t> columns;
    std::size_t index = 0;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t tab = header.find('\t', begin);
        const std::string_view field = header.substr(begin, tab == std::string_view::npos ? tab : tab - begin);
        if (field.starts_with("AOI[") && field.ends_with("]Hit")) columns.push_back(index);
        if (tab == std::string_view::npos) break;
        begin = tab + 1;
        ++index;
    }
    return columns;
}

std::string_view Body() {
    const std::string& text = TsvExport();
    return std::string_view(text).substr(text.find('\n') + 1);
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Line ends only, one memchr per line: the floor of any line-by-line reader.
void BM_LineEnds_Memchr(benchmark::State& state) {
    const std::string_view body = Body();
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* at = body.data();
        const char* end = at + body.size();
        while (const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            at = static_cast<const char*>(lf) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    SetBytes(state, body.size());
}
BENCHMARK(BM_LineEnds_Memchr);

// Runs `body(kernel)` at the level given as the benchmark's argument, or skips it where the processor
// lacks that level.
template <class Body>
bool AtLevel(benchmark::State& state, Body&& body) {
    const auto index = static_cast<std::size_t>(state.range(0));
    const vemox::ScanLevel& level = *vemox::ScanLevels()[index];
    if (!vemox::ScanLevelOffered(level)) {
        state.SkipWithError("this processor lacks the level");
        return false;
    }
    state.SetLabel(std::string(level.name));
    vemox::ScanAt(index, std::forward<Body>(body));
    return true;
}

// One benchmark per scan level.
void EveryLevel(benchmark::internal::Benchmark* benchmark) {
    for (std::size_t index = 0; index < vemox::ScanLevels().size(); ++index)
        benchmark->Arg(static_cast<std::int64_t>(index));
}

template <class Scan>
std::size_t CountLineEnds(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t chunk = 0; chunk < bytes.size(); chunk += vemox::kScanChunk)
        lines += Scan::Popcount(vemox::ByteMaskAt<Scan>(bytes.data(), bytes.size(), chunk, '\n'));
    return lines;
}

// Line ends counted 64 bytes at a time, as `wc -l` does: the floor of one pass over the bytes.
void BM_LineEnds_Count(benchmark::State& state) {
    const std::string_view body = Body();
    for (auto _ : state) {
        if (!AtLevel(state, [&](auto scan) { benchmark::DoNotOptimize(CountLineEnds<decltype(scan)>(body)); })) break;
    }
    SetBytes(state, body.size());
}
BENCHMARK(BM_LineEnds_Count)->Apply(EveryLevel);

// Every field of every row, byte by byte: the straightforward split.
void BM_Fields_ByteLoop(benchmark::State& state) {
    const std::string_view body = Body();
    std::vector<std::string_view> fields;
    fields.reserve(256);
    for (auto _ : state) {
        std::size_t count = 0;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (c == '\t' || c == '\n') {
                fields.emplace_back(body.data() + begin, i - begin);
                begin = i + 1;
                if (c == '\n') {
                    count += fields.size();
                    fields.clear();
                }
            }
        }
        benchmark::DoNotOptimize(count);
    }
    SetBytes(state, body.size());
}
BENCHMARK(BM_Fields_ByteLoop);

// Every field of every row, one memchr per tab.
void BM_Fields_MemchrPerTab(benchmark::State& state) {
    const std::string_view body = Body();
    std::vector<std::string_view> fields;
    fields.reserve(256);
    for (auto _ : state) {
        std::size_t count = 0;
        const char* at = body.data();
        const char* end = at + body.size();
        while (at < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            if (lineEnd == nullptr) lineEnd = end;
            for (;;) {
                const char* tab =
                    static_cast<const char*>(std::memchr(at, '\t', static_cast<std::size_t>(lineEnd - at)));
                if (tab == nullptr) {
                    fields.emplace_back(at, static_cast<std::size_t>(lineEnd - at));
                    break;
                }
                fields.emplace_back(at, static_cast<std::size_t>(tab - at));
                at = tab + 1;
            }
            count += fields.size();
            fields.clear();
            at = lineEnd + 1;
        }
        benchmark::DoNotOptimize(count);
    }
    SetBytes(state, body.size());
}
BENCHMARK(BM_Fields_MemchrPerTab);

// The AOI-hit fields of every row from bit masks of tabs and line ends, 64 bytes at a time: skip whole
// blocks of fields by counting their tabs, and look at single tabs only near the columns that matter.
template <class Scan>
std::uint64_t AoiHitChanges(std::string_view body, const std::vector<std::uint8_t>& wanted) {
    std::uint64_t changes = 0;
    std::uint32_t previous = 0;
    std::uint32_t hits = 0;
    std::size_t column = 0;  // index of the field that begins at `fieldBegin`
    std::size_t fieldBegin = 0;
    for (std::size_t block = 0; block < body.size(); block += 64) {
        const std::uint64_t tabMask = vemox::ByteMaskAt<Scan>(body.data(), body.size(), block, '\t');
        const std::uint64_t lfMask = vemox::ByteMaskAt<Scan>(body.data(), body.size(), block, '\n');
        std::uint64_t ends = tabMask | lfMask;
        // Fast path: no line end, and none of the fields that end in this block is wanted.
        if (lfMask == 0) {
            const std::size_t count = static_cast<std::size_t>(std::popcount(tabMask));
            bool any = false;
            for (std::size_t c = column; c < column + count && c < wanted.size(); ++c) any |= wanted[c] != 0;
            if (!any) {
                column += count;
                if (tabMask != 0) fieldBegin = block + 64 - static_cast<std::size_t>(std::countl_zero(tabMask));
                continue;
            }
        }
        while (ends != 0) {
            const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(ends));
            ends &= ends - 1;
            if (column < wanted.size() && wanted[column] != 0) {
                std::size_t fieldEnd = at;
                if (body[at] == '\n' && fieldEnd > fieldBegin && body[fieldEnd - 1] == '\r') --fieldEnd;
                if (fieldEnd - fieldBegin == 1 && body[fieldBegin] == '1') hits |= 1u << (wanted[column] - 1);
            }
            if (body[at] == '\n') {
                changes += static_cast<std::uint64_t>(std::popcount(hits ^ previous));
                previous = hits;
                hits = 0;
                column = 0;
            } else {
                ++column;
            }
            fieldBegin = at + 1;
        }
    }
    return changes;
}

void BM_AoiHits_TabMasks(benchmark::State& state) {
    const std::string& text = TsvExport();
    const std::string_view body = Body();
    const std::vector<std::size_t> aoi = AoiColumns(std::string_view(text).substr(0, text.find('\n')));
    std::vector<std::uint8_t> wanted(aoi.back() + 1, 0);  // 1 + the AOI's bit, for AOI-hit columns
    for (std::size_t i = 0; i < aoi.size(); ++i) wanted[aoi[i]] = static_cast<std::uint8_t>(i + 1);
    for (auto _ : state) {
        if (!AtLevel(state, [&](auto scan) { benchmark::DoNotOptimize(AoiHitChanges<decltype(scan)>(body, wanted)); }))
            break;
    }
    SetBytes(state, body.size());
}
BENCHMARK(BM_AoiHits_TabMasks)->Apply(EveryLevel);

// Every line of `source` through the shared line reader.
std::size_t ReadAllLines(vemox::ByteSource& source) {
    vemox::ConversionContext context;
    vemox::LineReader reader(source, context);
    std::string_view line;
    std::size_t lines = 0;
    while (reader.ReadLine(line)) ++lines;
    return lines;
}

// The shared line reader over the export in a file (in the page cache after the first pass).
void BM_LineReader(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "vemox-micro-bench.tsv";
    {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        std::fwrite(TsvExport().data(), 1, TsvExport().size(), file);
        std::fclose(file);
    }
    for (auto _ : state) {
        vemox::FileSource file;
        if (!file.Open(path)) {
            state.SkipWithError("cannot open the export");
            break;
        }
        benchmark::DoNotOptimize(ReadAllLines(file));
    }
    SetBytes(state, TsvExport().size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_LineReader);

// The same from memory, as the fuzzers and most tests read.
void BM_LineReaderFromMemory(benchmark::State& state) {
    for (auto _ : state) {
        vemox::MemorySource memory(TsvExport());
        benchmark::DoNotOptimize(ReadAllLines(memory));
    }
    SetBytes(state, TsvExport().size());
}
BENCHMARK(BM_LineReaderFromMemory);

}  // namespace
