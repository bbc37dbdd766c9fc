// vemox-bench-convert: converts one export straight through its converter, without the front end's
// batch rules, for the output checksum test and for profiling a converter on its own.
//
//   vemox-bench-convert SOURCE DESTINATION_FOLDER
//
// Prints the outcome name (and the failure detail, if any), then the CPU time of the converting thread
// alone and of the whole process (the difference is the reading ahead), and exits with the outcome code.
// With VEMOX_SIMD naming a scan level that this processor cannot run, it says "skipped: ..." and
// converts nothing (exit 0), so that a test forcing that level counts as skipped.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/resource.h>

#include "scan/scan_level.h"
#include "vemox/engine.h"

using namespace vemox;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vemox-bench-convert SOURCE DESTINATION_FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const ExportFormat* format = ExportFormatOf(source);
    if (format == nullptr) {
        std::fputs("vemox-bench-convert: the source must end in .tsv or .vexo\n", stderr);
        return 2;
    }
    if (const char* asked = std::getenv("VEMOX_SIMD")) {
        const ScanLevel* level = ScanLevelNamed(asked);
        if (!level || !ScanLevelOffered(*level)) {
            std::printf("skipped: this processor or build lacks the scan level \"%s\"\n", asked);
            return 0;
        }
    }
    FolderDestination destination(argv[2]);
    const ConversionOutcome outcome = ConvertFile(*format, source, destination);
    const std::string detail = outcome.failure
                                   ? "line " + std::to_string(outcome.failure->line) + ": " + outcome.failure->reason
                                   : std::string();
    std::printf("%.*s%s%s\n", static_cast<int>(ConversionResultName(outcome.result).size()),
                ConversionResultName(outcome.result).data(), detail.empty() ? "" : ": ", detail.c_str());
    const auto seconds = [](const rusage& usage) {
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    rusage thread{};
    rusage process{};
    getrusage(RUSAGE_THREAD, &thread);
    getrusage(RUSAGE_SELF, &process);
    std::printf("cpu: converting thread %.3f s, process %.3f s; scan level %.*s\n", seconds(thread), seconds(process),
                static_cast<int>(ActiveScanLevel().name.size()), ActiveScanLevel().name.data());
    return ToCode(outcome.result);
}
