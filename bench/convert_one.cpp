// vemox-bench-convert: converts one export straight through its converter, without the front end's
// batch rules, for the output checksum test and for profiling a converter on its own.
//
//   vemox-bench-convert SOURCE DESTINATION_FOLDER
//
// Prints the outcome name (and the failure detail, if any) and exits with the outcome code.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "batch/converter_table.h"

namespace {

class DetailObserver : public ConversionObserver {
public:
    void OnFailureDetail(std::uint64_t line, std::string_view reason) override {
        detail = "line " + std::to_string(line) + ": " + std::string(reason);
    }
    std::string detail;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vemox-bench-convert SOURCE DESTINATION_FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const ConverterTable converters = StandardConverters();
    const std::string extension = source.extension().string();
    if (extension != ".tsv" && extension != ".vexo") {
        std::fputs("vemox-bench-convert: the source must end in .tsv or .vexo\n", stderr);
        return 2;
    }
    DetailObserver observer;
    const ConversionResult result =
        (extension == ".tsv" ? converters.tsv : converters.vexo)(source, argv[2], observer);
    std::printf("%.*s%s%s\n", static_cast<int>(ConversionResultName(result).size()), ConversionResultName(result).data(),
                observer.detail.empty() ? "" : ": ", observer.detail.c_str());
    return ToCode(result);
}
