// Converts each export named on the command line into FOLDER, picking the format by the extension,
// and prints one line per export: its outcome and the files it created.
//
//     engine_consumer FOLDER EXPORT...

#include <cstdio>
#include <filesystem>

#include <vemox/engine.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: engine_consumer FOLDER EXPORT...\n", stderr);
        return 2;
    }
    vemox::FolderDestination folder(argv[1]);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const vemox::ExportFormat* format = vemox::ExportFormatOf(argv[i]);
        if (format == nullptr) {
            std::printf("%s: not an export\n", argv[i]);
            ++failures;
            continue;
        }
        const vemox::ConversionOutcome outcome = vemox::ConvertFile(*format, argv[i], folder);
        std::printf("%s: %s", argv[i], std::string(vemox::ConversionResultName(outcome.result)).c_str());
        for (const std::filesystem::path& output : outcome.outputs)
            std::printf(" | %s", output.filename().string().c_str());
        std::printf("\n");
        if (!outcome.Converted()) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
