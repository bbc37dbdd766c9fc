/*
 * Builds the text of small exports by plain string concatenation: tab-separated exports as a
 * header and LF-ended rows, sectioned exports as a header, column-information tables and row
 * sections, and the CR LF lines of observation files. VexoExport puts both information tables
 * before both row sections, while ExportWithEvents puts each table directly before its own
 * section.
 */
#include "tests/support/exports.h"

namespace vemox::test {

std::string TsvExport(const std::vector<std::string>& rows, std::string_view header) {
    std::string text(header);
    // An empty `rows` still gives the header line with its LF.
    text += '\n';
    for (const std::string& row : rows) {
        text += row;
        text += '\n';
    }
    return text;
}

std::string InfoTable(std::string_view tag, std::string_view ids, std::string_view timestampUnit) {
    std::string table = "[";
    table.append(tag).append("ColumnInfo]\n");
    table += "ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n";
    std::size_t begin = 0;
    for (;;) {
        const std::size_t tab = ids.find('\t', begin);
        // With no tab left, the length is npos, which substr takes as the rest of the text. For
        // ids "A\tRecordingTimestamp", the first pass yields "A" with an empty unit, and the
        // second yields "RecordingTimestamp" with `timestampUnit`; then the loop stops.
        const std::string_view id = ids.substr(begin, tab == std::string_view::npos ? tab : tab - begin);
        const std::string_view unit = id == "RecordingTimestamp" ? timestampUnit : std::string_view();
        // Each row fills the seven header columns: the id, "<id> name", "text", the unit, two
        // empty fields and "about <id>".
        table += std::string(id) + "\t" + std::string(id) + " name\ttext\t" + std::string(unit) + "\t\t\tabout " +
                 std::string(id) + "\n";
        if (tab == std::string_view::npos) break;
        begin = tab + 1;
    }
    // The extra LF ends the table with a blank line.
    return table + "\n";
}

std::string RowSection(std::string_view tag, std::string_view columnLine, const std::vector<std::string>& rows) {
    std::string section = "[";
    section.append(tag).append("]\n").append(columnLine).append("\n");
    for (const std::string& row : rows) section += row + "\n";
    return section + "\n";
}

std::string RecordingPart() {
    return InfoTable("Recording", kRecordingColumns) +
           RowSection("Recording", kRecordingColumns, {"Shelf test\tP01\t04/03/2021\t10:15:30.250"});
}

std::string EventPart(const std::vector<std::string>& rows, std::string_view unit) {
    return InfoTable("Event", kEventColumns, unit) + RowSection("Event", kEventColumns, rows);
}

std::string ExportWithEvents(const std::vector<std::string>& rows) {
    return std::string(kVexoHeader) + RecordingPart() + EventPart(rows);
}

std::string VexoPreamble(std::string_view timestampUnit) {
    return std::string(kVexoHeader) + InfoTable("Recording", kRecordingColumns, timestampUnit) +
           InfoTable("Event", kEventColumns, timestampUnit);
}

std::string VexoExport(std::string_view recordingRow, const std::vector<std::string>& eventRows,
                       std::string_view timestampUnit) {
    return VexoPreamble(timestampUnit) + RowSection("Recording", kRecordingColumns, {std::string(recordingRow)}) +
           RowSection("Event", kEventColumns, eventRows);
}

std::string Opening(std::string_view date, std::string_view startTime) {
    return std::string(date) + "\t" + std::string(startTime) + "\r\n0\t\t\t\t\t\r\n";
}

std::string OpeningLines() { return Opening("04/03/2021", "10:15:30.250"); }

std::string Start(std::string_view time, std::string_view aoi, std::string_view media) {
    return std::string(time) + "\t" + std::string(aoi) + "\tStart\t" + std::string(media) + "\t\t\r\n";
}

std::string Stop(std::string_view time, std::string_view aoi, std::string_view media) {
    return std::string(time) + "\t" + std::string(aoi) + "\tStop\t" + std::string(media) + "\t\t\r\n";
}

}  // namespace vemox::test
