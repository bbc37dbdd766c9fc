// Event conversion: the observation file that comes out, byte for byte, and the failures that leave
// only its first two lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/conversions.h"
#include "tests/support/exports.h"

namespace vemox::test {
namespace {

// Keeps the reported line of each failure detail in the order they came, so a test can check which
// line failed and that only one did.
std::vector<std::uint64_t> DetailLines(const Outcome& outcome) {
    std::vector<std::uint64_t> lines;
    for (const FailureDetail& detail : outcome.details) lines.push_back(detail.line);
    return lines;
}

// Event rows of ExportWithEvents start at this line.
constexpr std::uint64_t kFirstEventLine = 27;

// The lines after the opening two.
std::string MarksOf(const Outcome& outcome) {
    // Checks that the file opens with the two fixed lines.
    const std::string opening = OpeningLines();
    EXPECT_EQ(outcome.OnlyFile().substr(0, opening.size()), opening);
    // The size check returns an empty string instead of calling substr past the end, which would
    // throw std::out_of_range.
    return outcome.OnlyFile().size() < opening.size() ? std::string() : outcome.OnlyFile().substr(opening.size());
}

// All three variants must give identical bytes. With "ms" timestamps are used as they stand. With
// the other unit, or no unit at all, the timestamps carry three extra zeros and are divided by
// 1000: for example 3000000 becomes 3000. Durations are never scaled, so 3000 plus 500 gives 3500.
TEST(VexoEvents, WorkedExampleByteForByteInBothUnits) {
    struct Variant {
        const char* unit;
        const char* factor;  // appended to every timestamp
    };
    for (const Variant variant : {Variant{"ms", ""}, Variant{"\xC2\xB5s", "000"}, Variant{"", "000"}}) {
        const std::string f = variant.factor;
        const std::string bytes = std::string(kVexoHeader) + RecordingPart() +
                                  EventPart({"3000" + f + "\t500\tAOI\tVisit\tLogo\tShelf.jpg\t\t",
                                             "1200" + f + "\t230\tEyeMovement\tFixation\t\t\t512\t384",
                                             "2000" + f + "\t40\tEyeMovement\tSaccade\t\t\t\t",
                                             "3500" + f + "\t100\tAOI\tVisit\tPrice\tShelf.jpg\t\t"},
                                            variant.unit);
        const Outcome outcome = ConvertVexo(bytes);
        EXPECT_EQ(outcome.result, ConversionResult::Converted) << outcome.LastDetail();
        EXPECT_EQ(outcome.FileNames(), std::vector<std::string>{"Zelvan-Shelf test 04-03-2021 P01.txt"});
        // The Saccade row leaves no mark. The fixation gets X and Y text and no name or media. At
        // 3500, Logo's stop comes before Price's start because Logo's row is earlier.
        EXPECT_EQ(outcome.OnlyFile(),
                  "04/03/2021\t10:15:30.250\r\n"
                  "0\t\t\t\t\t\r\n"
                  "1200\tEyeMovement - Fixation\tStart\t\tX=512 Y=384\t\r\n"
                  "1430\tEyeMovement - Fixation\tStop\t\tX=512 Y=384\t\r\n"
                  "3000\tLogo - Visit\tStart\tShelf.jpg\t\t\r\n"
                  "3500\tLogo - Visit\tStop\tShelf.jpg\t\t\r\n"
                  "3500\tPrice - Visit\tStart\tShelf.jpg\t\t\r\n"
                  "3600\tPrice - Visit\tStop\tShelf.jpg\t\t\r\n")
            << "UNIT " << variant.unit;
    }
}

// rows are the event rows, unit is the event table's UNIT, and marks is the expected file after
// its opening two lines.
struct MarksCase {
    const char* name;
    std::vector<std::string> rows;
    std::string unit;
    std::string marks;
};

// Ties follow row order, not start before stop. In "B then A" both sorted marks at 500 keep B's
// start, from row 0, ahead of A's stop, from row 1. Identical rows each keep their own start and
// stop pair. In "only exact categories", rows whose category or type differs in case or spacing
// are dropped, and so are Saccade and Blink. A dropped row's unreadable duration fails nothing. In
// unit "s", 1520999 becomes 1520, and 1520 plus the undivided 999 gives 2519. Reading "-1" gives
// 2^64-1, and adding 2 wraps its stop to 1.
TEST(VexoEvents, MarksComeInTimeOrderWithTiesInRowOrder) {
    const MarksCase cases[] = {
        {"B then A",
         {"500\t100\tAOI\tVisit\tB\tM\t\t", "400\t100\tAOI\tVisit\tA\tM\t\t"},
         "ms",
         "400\tA - Visit\tStart\tM\t\t\r\n"
         "500\tB - Visit\tStart\tM\t\t\r\n"
         "500\tA - Visit\tStop\tM\t\t\r\n"
         "600\tB - Visit\tStop\tM\t\t\r\n"},
        {"duration 0 and identical rows",
         {"100\t0\tAOI\tVisit\tX\tM\t\t", "100\t0\tAOI\tVisit\tX\tM\t\t", "50\t50\tAOI\tHit\tY\tM\t\t"},
         "ms",
         "50\tY - Hit\tStart\tM\t\t\r\n"
         "100\tX - Visit\tStart\tM\t\t\r\n"
         "100\tX - Visit\tStop\tM\t\t\r\n"
         "100\tX - Visit\tStart\tM\t\t\r\n"
         "100\tX - Visit\tStop\tM\t\t\r\n"
         "100\tY - Hit\tStop\tM\t\t\r\n"},
        {"only exact categories",
         {"1\t1\taoi\tVisit\tA\tM\t\t", "2\t1\tAOI \tVisit\tA\tM\t\t", "3\t1\tEyeMovement\tSaccade\t\t\t\t",
          "4\tnot a number\tBlink\t\t\t\t\t", "5\t1\tEyeMovement\tfixation\t\t\t1\t2",
          "6\t1\tAOI\tAnything at all\tA\tM\t\t"},
         "ms",
         "6\tA - Anything at all\tStart\tM\t\t\r\n"
         "7\tA - Anything at all\tStop\tM\t\t\r\n"},
        {"timestamps in another unit, durations never divided",
         {"1520999\t999\tAOI\tVisit\tA\tM\t\t", "999\t0\tAOI\tVisit\tB\tM\t\t", "1000000\t250\tAOI\tVisit\tC\tM\t\t"},
         "s",
         "0\tB - Visit\tStart\tM\t\t\r\n"
         "0\tB - Visit\tStop\tM\t\t\r\n"
         "1000\tC - Visit\tStart\tM\t\t\r\n"
         "1250\tC - Visit\tStop\tM\t\t\r\n"
         "1520\tA - Visit\tStart\tM\t\t\r\n"
         "2519\tA - Visit\tStop\tM\t\t\r\n"},
        {"numbers read like strtoull, the stop time modulo 2^64",
         {" +12ms\t1520.75\tAOI\tVisit\tA\tM\t\t", "-1\t2\tAOI\tVisit\tB\tM\t\t"},
         "ms",
         "1\tB - Visit\tStop\tM\t\t\r\n"
         "12\tA - Visit\tStart\tM\t\t\r\n"
         "1532\tA - Visit\tStop\tM\t\t\r\n"
         "18446744073709551615\tB - Visit\tStart\tM\t\t\r\n"},
        {"texts kept as they stand",
         {"7\t1\tEyeMovement\tFixation\tignored\tignored\t1,5\t-0.25e3", "8\t1\tAOI\tVisit\t\t\t9\t9"},
         "ms",
         "7\tEyeMovement - Fixation\tStart\t\tX=1,5 Y=-0.25e3\t\r\n"
         "8\tEyeMovement - Fixation\tStop\t\tX=1,5 Y=-0.25e3\t\r\n"
         "8\t - Visit\tStart\t\t\t\r\n"
         "9\t - Visit\tStop\t\t\t\r\n"},
    };
    // Each case is a full export with the standard recording part, so only the event rows and unit
    // change.
    for (const MarksCase& c : cases) {
        const Outcome outcome = ConvertVexo(std::string(kVexoHeader) + RecordingPart() + EventPart(c.rows, c.unit));
        EXPECT_EQ(outcome.result, ConversionResult::Converted) << c.name << ": " << outcome.LastDetail();
        EXPECT_EQ(MarksOf(outcome), c.marks) << c.name;
    }
}

// The event columns lack AoiName, MediaName and both fixation points. Those read as empty texts
// rather than failing, so the fixation text becomes "X= Y=".
TEST(VexoEvents, MissingColumnsGiveEmptyTexts) {
    const std::string columns = "RecordingTimestamp\tDuration\tCategory\tType";
    const Outcome outcome =
        ConvertVexo(std::string(kVexoHeader) + RecordingPart() + InfoTable("Event", columns) +
                    RowSection("Event", columns, {"10\t5\tAOI\tVisit", "20\t5\tEyeMovement\tFixation"}));
    EXPECT_EQ(outcome.result, ConversionResult::Converted) << outcome.LastDetail();
    EXPECT_EQ(MarksOf(outcome),
              "10\t - Visit\tStart\t\t\t\r\n"
              "15\t - Visit\tStop\t\t\t\r\n"
              "20\tEyeMovement - Fixation\tStart\t\tX= Y=\t\r\n"
              "25\tEyeMovement - Fixation\tStop\t\tX= Y=\t\r\n");
}

// Cells of every length come whole and alone, from rows shorter than a chunk of the scan (whose cells
// are copied in blocks: up to 33 bytes here) and from longer ones.
TEST(VexoEvents, CellsOfEveryLengthComeWhole) {
    // The lengths sit on both sides of 8, 16 and 32, plus 33, to cover every way a block copy can
    // end. Each cell must come out neither cut short nor running into its neighbour.
    const std::string columns =
        "RecordingTimestamp\tDuration\tCategory\tType\tAoiName\tMediaName\tFixationPointX\tFixationPointY";
    for (const std::size_t length : {0, 1, 7, 8, 15, 16, 17, 24, 31, 32, 33, 40, 100}) {
        const std::string cell(length, 'a');
        const Outcome outcome = ConvertVexo(std::string(kVexoHeader) + RecordingPart() + InfoTable("Event", columns) +
                                            RowSection("Event", columns,
                                                       {"10\t5\tAOI\tVisit\t" + cell + "\tM\t\t",
                                                        "11\t5\tEyeMovement\tFixation\t\t\t" + cell + "\t5"}));
        EXPECT_EQ(outcome.result, ConversionResult::Converted) << length << ": " << outcome.LastDetail();
        EXPECT_EQ(MarksOf(outcome), "10\t" + cell + " - Visit\tStart\tM\t\t\r\n" +
                                        "11\tEyeMovement - Fixation\tStart\t\tX=" + cell + " Y=5\t\r\n" + "15\t" +
                                        cell + " - Visit\tStop\tM\t\t\r\n" +
                                        "16\tEyeMovement - Fixation\tStop\t\tX=" + cell + " Y=5\t\r\n")
            << length;
    }
}

// Defaults apply only when a column is absent. A present but empty RecordingDate stays empty,
// which leaves two blanks in the third name. An empty ProjectName leaves no project part in the
// name. Colons and slashes become dashes in the file name, while the header keeps the date and
// start time as written. With no event rows, the file holds just the header and the "0" line.
TEST(VexoEvents, RecordingColumnsNameAndHeadTheFileOrGiveDefaults) {
    struct Case {
        std::string columns;
        std::string row;
        std::string file;
        std::string header;
    };
    const Case cases[] = {
        {"Other", "x", "Zelvan-UnknownProject 1970-01-01 UnknownRecording.txt", "1970-01-01\t00:00:00.000\r\n"},
        {"ProjectName\tRecordingDate\tRecordingName\tRecordingStartTime", "\t2021/03/04\tR: 1\t\xC3\xA9t\xC3\xA9",
         "Zelvan-2021-03-04 R- 1.txt", "2021/03/04\t\xC3\xA9t\xC3\xA9\r\n"},
        {"RecordingStartTime\tRecordingDate\tOther", "\t\tx", "Zelvan-UnknownProject  UnknownRecording.txt", "\t\r\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = ConvertVexo(std::string(kVexoHeader) + InfoTable("Recording", c.columns) +
                                            RowSection("Recording", c.columns, {c.row}));
        EXPECT_EQ(outcome.result, ConversionResult::Converted) << outcome.LastDetail();
        EXPECT_EQ(outcome.FileNames(), std::vector<std::string>{c.file});
        EXPECT_EQ(outcome.OnlyFile(), c.header + "0\t\t\t\t\t\r\n");
    }
}

// The later recording column line swaps the first two fields, so the name takes P01 as project and
// "Shelf test" as recording. Only the first recording row is used, so the malformed "bad" row
// fails nothing. The first event row, read with Duration first, starts at 500 and stops at 3500.
// The later table's "ms" means no timestamp is divided.
TEST(VexoEvents, RepeatedTagsReplaceTablesAndColumnLinesAndAppendRows) {
    const std::string recordingColumns = "ProjectName\tRecordingName\tRecordingDate\tRecordingStartTime";
    const std::string swappedRecording = "RecordingName\tProjectName\tRecordingDate\tRecordingStartTime";
    const std::string swappedEvent =
        "Duration\tRecordingTimestamp\tCategory\tType\tAoiName\tMediaName\tFixationPointX\tFixationPointY";
    const std::string bytes =
        std::string(kVexoHeader) + InfoTable("Recording", recordingColumns) +
        RowSection("Recording", recordingColumns, {"Shelf test\tP01\t04/03/2021\t10:15:30.250"}) +
        InfoTable("Event", kEventColumns, "s") +
        RowSection("Event", kEventColumns, {"3000\t500\tAOI\tVisit\tLogo\tShelf.jpg\t\t"}) +
        RowSection("Recording", swappedRecording, {"Other\tsecond\t1999-12-31\t23:59:59.999", "bad"}) +
        InfoTable("Event", kEventColumns, "ms") +  // a later table replaces the UNIT
        RowSection("Event", swappedEvent, {"100\t2000\tAOI\tVisit\tPrice\tShelf.jpg\t\t"});
    const Outcome outcome = ConvertVexo(bytes);
    EXPECT_EQ(outcome.result, ConversionResult::Converted) << outcome.LastDetail();
    // The first recording row, read with the last recording column line.
    EXPECT_EQ(outcome.FileNames(), std::vector<std::string>{"Zelvan-P01 04-03-2021 Shelf test.txt"});
    // Every event row, read with the last event column line and the last table's UNIT.
    EXPECT_EQ(MarksOf(outcome),
              "500\tLogo - Visit\tStart\tShelf.jpg\t\t\r\n"
              "2000\tPrice - Visit\tStart\tShelf.jpg\t\t\r\n"
              "2100\tPrice - Visit\tStop\tShelf.jpg\t\t\r\n"
              "3500\tLogo - Visit\tStop\tShelf.jpg\t\t\r\n");
}

// Rows are mapped as they are read, under the column line and the UNIT at hand; when a later table or
// "[Event]" tag changes either, every row counts as read with the last ones: marks, failures and all.
TEST(VexoEvents, RowsMapUnderTheLastColumnLineAndUnit) {
    // The third case's row has "A" where a timestamp is expected, yet it converts because the last
    // column line moves RecordingTimestamp to the fifth field. The fourth case fails the other way
    // round, and its detail still carries the row's own line, kFirstEventLine.
    const std::string head = std::string(kVexoHeader) + RecordingPart();
    const std::string aoiFirst =
        "AoiName\tDuration\tCategory\tType\tRecordingTimestamp\tMediaName\tFixationPointX\tFixationPointY";
    struct Case {
        const char* name;
        std::string bytes;
        ConversionResult result;
        std::string marksOrDetail;
    };
    const Case cases[] = {
        {"a table after the rows changes the unit",
         head + EventPart({"1520999\t999\tAOI\tVisit\tA\tM\t\t"}, "s") + InfoTable("Event", kEventColumns, "ms"),
         ConversionResult::Converted, Start("1520999", "A - Visit", "M") + Stop("1521998", "A - Visit", "M")},
        {"a second section, same column line, another unit",
         head + EventPart({"1520999\t999\tAOI\tVisit\tA\tM\t\t"}, "s") +
             EventPart({"2000000\t1\tAOI\tVisit\tB\tM\t\t"}, "ms"),
         ConversionResult::Converted,
         Start("1520999", "A - Visit", "M") + Stop("1521998", "A - Visit", "M") + Start("2000000", "B - Visit", "M") +
             Stop("2000001", "B - Visit", "M")},
        {"a row unreadable as read, readable under the last column line",
         head + EventPart({"A\t5\tAOI\tVisit\t100\tM\t\t"}) +
             RowSection("Event", aoiFirst, {"B\t5\tAOI\tVisit\t200\tM\t\t"}),
         ConversionResult::Converted,
         Start("100", "A - Visit", "M") + Stop("105", "A - Visit", "M") + Start("200", "B - Visit", "M") +
             Stop("205", "B - Visit", "M")},
        {"a row readable as read, unreadable under the last column line",
         head + EventPart({"100\t5\tAOI\tVisit\tA\tM\t\t"}) +
             RowSection("Event", aoiFirst, {"B\t5\tAOI\tVisit\t200\tM\t\t"}),
         ConversionResult::MalformedContent, "event row: \"RecordingTimestamp\" is not a number (found \"A\")"},
    };
    // A converted case compares the marks; a failed one compares the last detail and that exactly
    // one failure was reported, at the first event line.
    for (const Case& c : cases) {
        const Outcome outcome = ConvertVexo(c.bytes);
        EXPECT_EQ(outcome.result, c.result) << c.name << ": " << outcome.LastDetail();
        if (c.result == ConversionResult::Converted) {
            EXPECT_EQ(MarksOf(outcome), c.marksOrDetail) << c.name;
        } else {
            EXPECT_EQ(outcome.LastDetail(), c.marksOrDetail) << c.name;
            EXPECT_EQ(DetailLines(outcome), std::vector<std::uint64_t>{kFirstEventLine}) << c.name;
        }
    }
}

// Both cut exports must give the same four marks. At time 2, A's stop comes before B's start by
// row order.
TEST(VexoEvents, SectionsEndingAtTheEndOfTheFileAreComplete) {
    const std::string full = ExportWithEvents({"1\t1\tAOI\tVisit\tA\tM\t\t", "2\t1\tAOI\tVisit\tB\tM\t\t"});
    const std::string expected =
        "1\tA - Visit\tStart\tM\t\t\r\n"
        "2\tA - Visit\tStop\tM\t\t\r\n"
        "2\tB - Visit\tStart\tM\t\t\r\n"
        "3\tB - Visit\tStop\tM\t\t\r\n";
    const std::string withFinalLf = full.substr(0, full.size() - 1);     // no blank line after the rows
    const std::string withoutFinalLf = full.substr(0, full.size() - 2);  // nor an LF after the last row
    for (const std::string& bytes : {withFinalLf, withoutFinalLf}) {
        const Outcome outcome = ConvertVexo(bytes);
        EXPECT_EQ(outcome.result, ConversionResult::Converted) << outcome.LastDetail();
        EXPECT_EQ(MarksOf(outcome), expected);
    }
}

// Each bad row sits after 500 good ones and before one more good row, so its line is 527. Whatever
// the failure, the file keeps only its opening two lines.
TEST(VexoEvents, BadEventRowsLeaveOnlyTheFirstTwoLines) {
    std::vector<std::string> manyGood;
    for (int i = 0; i < 500; ++i) manyGood.push_back(std::to_string(i) + "\t5\tAOI\tVisit\tA\tM\t\t");
    const auto withLast = [&manyGood](std::string last) {
        std::vector<std::string> rows = manyGood;
        rows.push_back(std::move(last));
        rows.push_back("9\t1\tAOI\tVisit\tA\tM\t\t");
        return ExportWithEvents(rows);
    };
    // This is 27 + 500: the bad row is the 501st event row.
    constexpr std::uint64_t kBadLine = kFirstEventLine + 500;
    struct Case {
        std::string bytes;
        ConversionResult result;
        std::uint64_t line;
        std::string detail;
    };
    const Case cases[] = {
        {withLast("1\t1\tAOI\tVisit\tA\tM\t"), ConversionResult::MalformedContent, kBadLine,
         "event row has 7 fields; the \"[Event]\" column line names 8"},
        {withLast("1\t1\tBlink\tVisit\tA\tM\t\t\t"), ConversionResult::MalformedContent, kBadLine,
         "event row has 9 fields; the \"[Event]\" column line names 8"},
        {withLast("\t1\tAOI\tVisit\tA\tM\t\t"), ConversionResult::MalformedContent, kBadLine,
         "event row: \"RecordingTimestamp\" is not a number (found \"\")"},
        {withLast("ms\t1\tAOI\tVisit\tA\tM\t\t"), ConversionResult::MalformedContent, kBadLine,
         "event row: \"RecordingTimestamp\" is not a number (found \"ms\")"},
        {withLast("1\t18446744073709551616\tEyeMovement\tFixation\t\t\t\t"), ConversionResult::MalformedContent,
         kBadLine, "event row: \"Duration\" is 2^64 or more (found \"18446744073709551616\")"},
        {withLast("1\t - 1\tAOI\tVisit\tA\tM\t\t"), ConversionResult::MalformedContent, kBadLine,
         "event row: \"Duration\" is not a number (found \" - 1\")"},
        {std::string(kVexoHeader) + RecordingPart() + InfoTable("Event", "Category\tType") +
             RowSection("Event", "Category\tType", {"Blink\tx", "AOI\tVisit"}),
         ConversionResult::MalformedContent, 22,
         "event row has no \"RecordingTimestamp\" (the \"[Event]\" column line lacks it)"},
        {std::string(kVexoHeader) + RecordingPart() + "[Event]\n\nrow\n", ConversionResult::CannotOpen, 16,
         "the \"[Event]\" column line is empty, yet the section has rows"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = ConvertVexo(c.bytes);
        EXPECT_EQ(outcome.result, c.result) << c.detail;
        EXPECT_EQ(outcome.OnlyFile(), OpeningLines()) << c.detail;
        EXPECT_EQ(DetailLines(outcome), std::vector<std::uint64_t>{c.line}) << c.detail;
        EXPECT_EQ(outcome.LastDetail(), c.detail);
    }
}

// A large "[Event]" section: its marks are those of its rows in time order, ties in row order, as of a
// small one; a bad row anywhere fails the file with its line, and of two bad rows the first in the file
// is the one reported.
TEST(VexoEvents, LargeSectionsMapAsAWhole) {
    constexpr int kRows = 60000;  // some 1.5 MB of rows
    std::vector<std::string> rows;
    std::vector<std::pair<int, std::string>> marks;  // in the order added: each row's start, then its stop
    for (int i = 0; i < kRows; ++i) {
        // Since 7919 times 50000 is a multiple of 50000, rows i and i+50000 share a time, so the
        // sort must settle many ties.
        const int time = (i * 7919) % 50000;
        // Rows of one chunk and longer ones, which are read another way.
        const std::string aoi = "A" + std::to_string(i % 50) + (i % 7 == 0 ? std::string(70, 'x') : "");
        rows.push_back(std::to_string(time) + "\t" + std::to_string(i % 40) + "\tAOI\tVisit\t" + aoi + "\tM\t\t");
        // Pairs are pushed in the converter's order of adding, so the stable sort below gives the
        // expected order with ties kept.
        marks.emplace_back(time, Start(std::to_string(time), aoi + " - Visit", "M"));
        marks.emplace_back(time + i % 40, Stop(std::to_string(time + i % 40), aoi + " - Visit", "M"));
    }
    std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string expected;
    for (const auto& mark : marks) expected += mark.second;
    const Outcome good = ConvertVexo(std::string(kVexoHeader) + RecordingPart() + EventPart(rows, "ms"));
    ASSERT_EQ(good.result, ConversionResult::Converted) << good.LastDetail();
    // EXPECT_TRUE on the comparison prints no values on failure, so the long strings are not
    // written out.
    EXPECT_TRUE(MarksOf(good) == expected);

    struct Case {
        // Rows whose k is even become seven-field rows, and rows whose k is odd get the unreadable
        // time "x".
        std::vector<int> bad;  // rows made bad: a field short, or an unreadable time, by turns
        int reported;
        std::string detail;
    };
    const std::string shortRow = "event row has 7 fields; the \"[Event]\" column line names 8";
    const std::string badTime = "event row: \"RecordingTimestamp\" is not a number (found \"x\")";
    // The last case marks row kRows-300 first and row 3 second. Row 3's bad time is reported
    // because it comes first in the file, not first in the list.
    const Case cases[] = {
        {{100}, 100, shortRow},
        {{kRows - 1}, kRows - 1, shortRow},
        {{kRows / 2 + 10, kRows - 5}, kRows / 2 + 10, shortRow},
        {{200, kRows - 5}, 200, shortRow},
        {{kRows - 300, 3}, 3, badTime},
    };
    for (const Case& c : cases) {
        std::vector<std::string> withBad = rows;
        for (std::size_t k = 0; k < c.bad.size(); ++k)
            withBad[static_cast<std::size_t>(c.bad[k])] =
                k % 2 == 0 ? "1\t1\tAOI\tVisit\tA\tM\t" : "x\t1\tAOI\tVisit\tA\tM\t\t";
        const Outcome outcome = ConvertVexo(ExportWithEvents(withBad));
        EXPECT_EQ(outcome.result, ConversionResult::MalformedContent) << c.reported;
        EXPECT_EQ(outcome.OnlyFile(), OpeningLines()) << c.reported;
        // The reported line is 27 plus the row index, for example 127 for row 100.
        EXPECT_EQ(DetailLines(outcome),
                  std::vector<std::uint64_t>{kFirstEventLine + static_cast<std::uint64_t>(c.reported)});
        EXPECT_EQ(outcome.LastDetail(), c.detail) << c.reported;
    }
}

}  // namespace
}  // namespace vemox::test
