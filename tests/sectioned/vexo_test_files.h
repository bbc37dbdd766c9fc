#pragma once
// Small sectioned exports for tests, built from parts, and a way to convert one and look at everything
// that came out: the code, the failure detail and the files in the destination folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/conversion_result.h"

namespace vexo_test {

inline constexpr std::string_view kHeader = "[VemoxArgentDataExport]\nVersion\t1.0\n";
inline constexpr std::string_view kEventColumns =
    "RecordingTimestamp\tDuration\tCategory\tType\tAoiName\tMediaName\tFixationPointX\tFixationPointY";

// A column-information table for `tag` ("Event" gives "[EventColumnInfo]") describing the tab-separated
// `ids`, each with an empty UNIT except "RecordingTimestamp", which gets `timestampUnit`; ends with a
// blank line.
std::string InfoTable(std::string_view tag, std::string_view ids, std::string_view timestampUnit = "ms");
// A row section: tag line, column line, rows (each given without its LF), blank line.
std::string RowSection(std::string_view tag, std::string_view columnLine, const std::vector<std::string>& rows);
// The recording table and section of the worked example: project "Shelf test", recording "P01",
// date "04/03/2021", start "10:15:30.250".
std::string RecordingPart();
// The event table (eight columns, `unit` for the timestamp) and an "[Event]" section with `rows`.
std::string EventPart(const std::vector<std::string>& rows, std::string_view unit = "ms");
// kHeader + RecordingPart() + EventPart(rows).
std::string ExportWithEvents(const std::vector<std::string>& rows);

struct Outcome {
    ConversionResult result = ConversionResult::Converted;
    std::vector<std::uint64_t> detailLines;  // one per detail reported
    std::string detail;                      // the last detail's reason
    std::vector<std::string> files;          // names in the destination folder
    std::string output;                      // bytes of the only output file, when there is one
};

// Converts `bytes` as a ".vexo" file into an empty folder with a fresh converter.
Outcome Convert(std::string_view bytes);

// "04/03/2021\t10:15:30.250\r\n0\t\t\t\t\t\r\n": the first two lines of the worked example's file.
std::string OpeningLines();

}  // namespace vexo_test
