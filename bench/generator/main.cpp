// vemox-bench-gen: writes a large, realistic export for the benchmarks, the same bytes for the same
// arguments on every machine.
//
//   vemox-bench-gen FORMAT SIZE_MB SEED OUTPUT [--event-share PERCENT]
//
// FORMAT is tsv-compact, tsv-spaced or vexo; SIZE_MB the size to come close to, in MiB (a fraction such
// as 0.5 is allowed); OUTPUT the file to write (replaced). --event-share (vexo only) makes the "[Event]"
// section about PERCENT of the bytes by letting the eye move and the AOIs change that much more often;
// without it an export keeps the usual pace, under 1 %.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/generator/text_sink.h"
#include "bench/generator/tsv_export.h"
#include "bench/generator/vexo_export.h"

namespace {

int Usage() {
    std::fputs("usage: vemox-bench-gen tsv-compact|tsv-spaced|vexo SIZE_MB SEED OUTPUT [--event-share PERCENT]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) return Usage();
    const std::string_view format = argv[1];
    char* end = nullptr;
    const double sizeMb = std::strtod(argv[2], &end);
    if (*end != '\0' || !(sizeMb > 0) || sizeMb > 1e6) return Usage();
    const unsigned long long seed = std::strtoull(argv[3], &end, 10);
    if (*end != '\0') return Usage();

    benchgen::ExportOptions options;
    options.seed = seed;
    options.targetBytes = static_cast<std::uint64_t>(sizeMb * 1024 * 1024);
    if (format != "tsv-compact" && format != "tsv-spaced" && format != "vexo") return Usage();
    if (argc == 7) {
        if (std::string_view(argv[5]) != "--event-share" || format != "vexo") return Usage();
        const double percent = std::strtod(argv[6], &end);
        if (*end != '\0' || !(percent > 0 && percent < 100)) return Usage();
        options.eventPace = benchgen::VexoEventPace(options, percent / 100);
        if (options.eventPace == 0) {
            std::fprintf(stderr, "vemox-bench-gen: no pace of events makes the [Event] section %s %% of the file\n",
                         argv[6]);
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
        if (format == "vexo") {
            benchgen::WriteVexoExport(out, options);
        } else {
            benchgen::WriteTsvExport(
                out, options, format == "tsv-compact" ? benchgen::TsvDialect::Compact : benchgen::TsvDialect::Spaced);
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
