// Converts one export with the engine alone: a file into a folder, reporting progress and the reason
// of a failure; then the same bytes from memory into memory, which writes nothing to disk.
//
//     engine_example EXPORT FOLDER

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <vemox/engine.h>

class Report : public vemox::ConversionObserver {
public:
    void OnProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) override {
        std::printf("read %llu of %llu bytes\n", static_cast<unsigned long long>(bytesRead),
                    static_cast<unsigned long long>(bytesTotal));
    }
    void OnOutputCreated(const std::filesystem::path& output) override {
        std::printf("created %s\n", output.filename().string().c_str());
    }
};

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: engine_example EXPORT FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const vemox::ExportFormat* format = vemox::ExportFormatOf(source);  // by its extension
    if (format == nullptr) {
        std::fputs("neither a .tsv nor a .vexo export\n", stderr);
        return 2;
    }

    Report report;
    vemox::FolderDestination folder(argv[2]);
    const vemox::ConversionOutcome outcome = vemox::ConvertFile(*format, source, folder, report);
    std::printf("%s\n", std::string(vemox::ConversionResultName(outcome.result)).c_str());
    if (outcome.failure)
        std::printf("failed at line %llu: %s\n", static_cast<unsigned long long>(outcome.failure->line),
                    outcome.failure->reason.c_str());

    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vemox::MemoryDestination memory;
    vemox::ConvertBytes(*format, bytes, memory);
    for (const auto& [name, content] : memory.Files())
        std::printf("in memory: %s, %zu bytes\n", name.c_str(), content.size());
    return outcome.Converted() ? 0 : 1;
}
