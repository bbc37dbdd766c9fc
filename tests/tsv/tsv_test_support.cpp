/*
 * Writes the given export bytes to a file in a temporary folder, runs the tab-separated converter
 * into an empty output folder beside it, and reads back every file created there. The other
 * functions build the text expected in those files, each line ending in CR LF.
 */
#include "tests/tsv/tsv_test_support.h"

#include "platform/path_text.h"
#include "tests/support/test_files.h"
#include "tsv/tsv_converter.h"

namespace tsv_testing {

Conversion ConvertBytes(std::string_view source) {
    testing_support::TempFolder folder;
    const std::filesystem::path input = folder / "export.tsv";
    const std::filesystem::path output = folder / "out";
    testing_support::WriteFile(input, source);
    std::filesystem::create_directory(output);

    DetailRecorder recorder;
    Conversion conversion;
    conversion.result = CDorviTsvConverter(recorder).Convert(input, output);
    conversion.details = recorder.details;
    // Each file is keyed by its name as given by PathToUtf8, so non-ASCII names compare as plain
    // strings.
    for (const auto& entry : std::filesystem::directory_iterator(output)) {
        conversion.files[PathToUtf8(entry.path().filename())] = testing_support::ReadFile(entry.path());
    }
    return conversion;
}

std::string Opening(std::string_view date, std::string_view startTime) {
    // The date and start time, then a line of "0" followed by five empty fields.
    return std::string(date) + "\t" + std::string(startTime) + "\r\n0\t\t\t\t\t\r\n";
}

std::string Start(std::string_view time, std::string_view aoi, std::string_view media) {
    return std::string(time) + "\t" + std::string(aoi) + "\tStart\t" + std::string(media) + "\t\t\r\n";
}

std::string Stop(std::string_view time, std::string_view aoi, std::string_view media) {
    return std::string(time) + "\t" + std::string(aoi) + "\tStop\t" + std::string(media) + "\t\t\r\n";
}

}  // namespace tsv_testing
