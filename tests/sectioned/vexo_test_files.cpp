/*
 * Builds small sectioned export texts from parts and runs one through CDorviVexoConverter in a
 * fresh temporary folder, returning the result, every reported failure line with the last reason,
 * the names left in the destination and the bytes of a lone output file. InfoTable and RowSection
 * are the building blocks; RecordingPart, EventPart and ExportWithEvents join them after a header.
 */
#include "tests/sectioned/vexo_test_files.h"

#include "batch/conversion_observer.h"
#include "sectioned/vexo_converter.h"
#include "tests/support/test_files.h"

namespace vexo_test {

namespace {

// Collects every failure line the converter reports but keeps only the most recent reason, because
// each call overwrites detail.
class DetailObserver : public ConversionObserver {
public:
    void OnFailureDetail(std::uint64_t line, std::string_view reason) override {
        lines.push_back(line);
        detail = reason;
    }
    std::vector<std::uint64_t> lines;
    std::string detail;
};

}  // namespace

// Each ID becomes a seven-field row under the seven-name header: the ID, "<id> name", "text", the
// unit, two empty fields and "about <id>". An empty `ids` still yields one row with an empty ID,
// because the loop emits a row before checking for a tab.
std::string InfoTable(std::string_view tag, std::string_view ids, std::string_view timestampUnit) {
    std::string table = "[";
    table.append(tag).append("ColumnInfo]\n");
    table += "ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n";
    std::size_t begin = 0;
    for (;;) {
        const std::size_t tab = ids.find('\t', begin);
        // When no tab remains, npos as the length takes the rest of the string.
        const std::string_view id = ids.substr(begin, tab == std::string_view::npos ? tab : tab - begin);
        const std::string_view unit = id == "RecordingTimestamp" ? timestampUnit : std::string_view();
        table += std::string(id) + "\t" + std::string(id) + " name\ttext\t" + std::string(unit) + "\t\t\tabout " +
                 std::string(id) + "\n";
        if (tab == std::string_view::npos) break;
        begin = tab + 1;
    }
    return table + "\n";
}

std::string RowSection(std::string_view tag, std::string_view columnLine, const std::vector<std::string>& rows) {
    std::string section = "[";
    section.append(tag).append("]\n").append(columnLine).append("\n");
    for (const std::string& row : rows) section += row + "\n";
    return section + "\n";
}

std::string RecordingPart() {
    constexpr std::string_view kColumns = "ProjectName\tRecordingName\tRecordingDate\tRecordingStartTime";
    return InfoTable("Recording", kColumns) +
           RowSection("Recording", kColumns, {"Shelf test\tP01\t04/03/2021\t10:15:30.250"});
}

std::string EventPart(const std::vector<std::string>& rows, std::string_view unit) {
    return InfoTable("Event", kEventColumns, unit) + RowSection("Event", kEventColumns, rows);
}

std::string ExportWithEvents(const std::vector<std::string>& rows) {
    return std::string(kHeader) + RecordingPart() + EventPart(rows);
}

Outcome Convert(std::string_view bytes) {
    testing_support::TempFolder folder;
    const auto source = folder / "export.vexo";
    const auto destination = folder / "out";
    // The destination is created empty before converting, so the listing afterwards holds only
    // what the converter wrote.
    std::filesystem::create_directory(destination);
    testing_support::WriteFile(source, bytes);

    DetailObserver observer;
    Outcome outcome;
    {
        CDorviVexoConverter converter(observer);
        outcome.result = converter.Convert(source, destination);
    }
    outcome.detailLines = observer.lines;
    outcome.detail = observer.detail;
    outcome.files = testing_support::ListFolder(destination);
    // output stays empty unless exactly one file was written.
    if (outcome.files.size() == 1)
        outcome.output = testing_support::ReadFile(destination / testing_support::PathFromUtf8(outcome.files[0]));
    return outcome;
}

std::string OpeningLines() { return "04/03/2021\t10:15:30.250\r\n0\t\t\t\t\t\r\n"; }

}  // namespace vexo_test
