#pragma once
// Small exports of both formats for tests, built from parts, and the lines that observation files are
// made of.

#include <string>
#include <string_view>
#include <vector>

namespace vemox::test {

// ---- Tab-separated exports ------------------------------------------------------------------------

inline constexpr std::string_view kTsvHeader = "RecordingName\tRecordingTimestamp\tMediaName\tAOI[A]Hit\tAOI[B]Hit";

// The header line, then the given rows, each ended by LF.
std::string TsvExport(const std::vector<std::string>& rows, std::string_view header = kTsvHeader);

// ---- Sectioned exports ----------------------------------------------------------------------------

inline constexpr std::string_view kVexoHeader = "[VemoxArgentDataExport]\nVersion\t1.0\n";
inline constexpr std::string_view kRecordingColumns = "ProjectName\tRecordingName\tRecordingDate\tRecordingStartTime";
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
// kVexoHeader + RecordingPart() + EventPart(rows).
std::string ExportWithEvents(const std::vector<std::string>& rows);
// The header, version and both column-information tables: what comes before "[Recording]".
std::string VexoPreamble(std::string_view timestampUnit = "ms");
// VexoPreamble, a "[Recording]" section with `recordingRow` (ProjectName, RecordingName, RecordingDate,
// RecordingStartTime) and an "[Event]" section with `eventRows` (the eight kEventColumns).
std::string VexoExport(std::string_view recordingRow, const std::vector<std::string>& eventRows,
                       std::string_view timestampUnit = "ms");

// ---- Observation files ----------------------------------------------------------------------------

// The first two lines of every observation file.
std::string Opening(std::string_view date, std::string_view startTime);
// "04/03/2021\t10:15:30.250\r\n0\t\t\t\t\t\r\n": the opening of the worked example's file.
std::string OpeningLines();
// A "Start" or "Stop" row as the tab-separated conversion writes it, CR LF included.
std::string Start(std::string_view time, std::string_view aoi, std::string_view media = "");
std::string Stop(std::string_view time, std::string_view aoi, std::string_view media = "");

}  // namespace vemox::test
