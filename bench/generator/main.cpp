// vemox-bench-gen: writes a large, realistic export for the benchmarks, the same bytes for the same
// arguments on every machine.
//
//   vemox-bench-gen FORMAT SIZE_MB SEED OUTPUT [OPTIONS]
//
// FORMAT is tsv-compact, tsv-spaced or vexo; SIZE_MB the size to come close to, in MiB (a fraction such
// as 0.5 is allowed); OUTPUT the file to write (replaced). Options of a ".tsv" export (see tsv_export.h):
//
//   --shape media|uniform|narrow|sensor   media (the default): AOIs on pictures of their own, the hit
//                                         cells of the others empty; uniform: the first exports, every
//                                         hit cell "0" or "1"; narrow: only the columns the converter
//                                         reads; sensor: glasses with motion-sensor rows
//   --aois N                              N AOI-hit columns (default 16)
//   --after-aoi-columns N                 N further columns after the AOI-hit columns (default 0)
//   --line-end crlf|lf                    (default crlf)
//   --rows-per-recording N                a recording every N rows or so (default: 20 recordings)
//   --names plain|newer                   tsv-spaced: the header as newer analysis suites write it
//                                         (units after the times' names, "Presented Media name")
//
// Of a ".vexo" export: --event-share PERCENT makes the "[Event]" section about PERCENT of the bytes by
// letting the eye move and the AOIs change that much more often; without it an export keeps the usual
// pace, under 1 %.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/generator/text_sink.h"
#include "bench/generator/tsv_export.h"
#include "bench/generator/vexo_export.h"

namespace {

int Usage() {
    std::fputs(
        "usage: vemox-bench-gen tsv-compact|tsv-spaced|vexo SIZE_MB SEED OUTPUT [OPTIONS]\n"
        "  .tsv:  [--shape media|uniform|narrow|sensor] [--aois N] [--after-aoi-columns N]\n"
        "         [--line-end crlf|lf] [--rows-per-recording N] [--names plain|newer] (tsv-spaced)\n"
        "  .vexo: [--event-share PERCENT]\n",
        stderr);
    return 2;
}

// A whole number in [low, high], or false.
bool ParseCount(const char* text, unsigned long long low, unsigned long long high, unsigned long long& value) {
    char* end = nullptr;
    if (*text < '0' || *text > '9') return false;
    value = std::strtoull(text, &end, 10);
    return *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc % 2 == 0) return Usage();
    const std::string_view format = argv[1];
    char* end = nullptr;
    const double sizeMb = std::strtod(argv[2], &end);
    if (*end != '\0' || !(sizeMb > 0) || sizeMb > 1e6) return Usage();
    const unsigned long long seed = std::strtoull(argv[3], &end, 10);
    if (*end != '\0') return Usage();
    if (format != "tsv-compact" && format != "tsv-spaced" && format != "vexo") return Usage();
    const bool tsv = format != "vexo";

    benchgen::ExportOptions options;
    options.seed = seed;
    options.targetBytes = static_cast<std::uint64_t>(sizeMb * 1024 * 1024);
    options.shape = benchgen::TsvShape::Media;
    double eventShare = 0;
    for (int i = 5; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const std::string_view value = argv[i + 1];
        unsigned long long count = 0;
        if (option == "--event-share" && !tsv) {
            eventShare = std::strtod(argv[i + 1], &end);
            if (*end != '\0' || !(eventShare > 0 && eventShare < 100)) return Usage();
        } else if (option == "--shape" && tsv) {
            if (value == "media") {
                options.shape = benchgen::TsvShape::Media;
            } else if (value == "uniform") {
                options.shape = benchgen::TsvShape::Uniform;
            } else if (value == "narrow") {
                options.shape = benchgen::TsvShape::Narrow;
            } else if (value == "sensor") {
                options.shape = benchgen::TsvShape::Sensor;
            } else {
                return Usage();
            }
        } else if (option == "--aois" && tsv && ParseCount(argv[i + 1], 1, 4096, count)) {
            options.aois = static_cast<std::uint32_t>(count);
        } else if (option == "--after-aoi-columns" && tsv && ParseCount(argv[i + 1], 0, 10000, count)) {
            options.afterAoiColumns = static_cast<std::uint32_t>(count);
        } else if (option == "--line-end" && tsv && (value == "crlf" || value == "lf")) {
            options.lineEnd = value == "lf" ? benchgen::LineEnd::Lf : benchgen::LineEnd::CrLf;
        } else if (option == "--rows-per-recording" && tsv && ParseCount(argv[i + 1], 1, 1ULL << 40, count)) {
            options.rowsPerRecording = count;
        } else if (option == "--names" && format == "tsv-spaced" && (value == "plain" || value == "newer")) {
            options.newerNames = value == "newer";
        } else {
            return Usage();
        }
    }
    if (eventShare > 0) {
        options.eventPace = benchgen::VexoEventPace(options, eventShare / 100);
        if (options.eventPace == 0) {
            std::fprintf(stderr, "vemox-bench-gen: no pace of events makes the [Event] section %g %% of the file\n",
                         eventShare);
            return 2;
        }
    }

    std::FILE* file = std::fopen(argv[4], "wb");
    if (file == nullptr) {
        std::perror(argv[4]);
        return 1;
    }
    bool failed = false;
    {
        benchgen::TextSink out(file);
        if (tsv) {
            benchgen::WriteTsvExport(
                out, options, format == "tsv-compact" ? benchgen::TsvDialect::Compact : benchgen::TsvDialect::Spaced);
        } else {
            benchgen::WriteVexoExport(out, options);
        }
        out.Flush();
        failed = out.Failed();
    }
    if (std::fclose(file) != 0 || failed) {
        std::fprintf(stderr, "%s: write failed\n", argv[4]);
        return 1;
    }
    return 0;
}
