// Whole conversions of small exports, each compared byte for byte with the observation files expected.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/conversions.h"
#include "tests/support/exports.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;
using Files = std::map<std::string, std::string>;

// One whole-export case: `source` holds the export bytes, header included, and `expected` maps
// each output file name to its full bytes; an empty map means the conversion must create no file
// at all.
struct RowCase {
    const char* name;
    std::string source;
    Files expected;
};

// Lets gtest print a failing case by its name alone, rather than as the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class TsvRowsTest : public ::testing::TestWithParam<RowCase> {};

// Each case must convert and produce exactly the expected set of files: a missing, extra or
// misnamed file fails the map comparison just as differing bytes do.
TEST_P(TsvRowsTest, WritesExactlyTheExpectedFiles) {
    const RowCase& c = GetParam();
    const Outcome conversion = ConvertInMemory(Tsv(), c.source);
    EXPECT_EQ(conversion.result, ConversionResult::Converted);
    // No failure detail may be reported, even for the short rows, stray fields and unusual hit
    // values some cases hold.
    EXPECT_TRUE(conversion.details.empty());
    // Files compare as a map, so their order does not count, but order within a file does: the
    // events of one row follow the byte order of the AOI names, so "Chair" stops before "Door"
    // starts, and "" and "B" come before "a" and "b".
    EXPECT_EQ(conversion.files, c.expected);
}

// Recording, timestamp, media and one AOI, in this order.
const std::string kFace = "RecordingName\tRecordingTimestamp\tMediaName\tAOI[Face]Hit\n";
// The opening lines written when the header names no date or start-time column, as with kFace.
const std::string kNoHeader = Opening("", "");

// The first data row only sets the baseline: hits 0,1,1,0,1 at times 10 to 50 give Start at 20,
// nothing at 30, Stop at 40 and Start at 50, and a hit on the first row writes nothing. Only a
// field of exactly "1" is a hit; an absent or empty field is none, and a missing role field keeps
// its last value, so an empty line after a hit row writes Stop at that row's time and media. Hit
// state carries across recordings, a recording name seen again opens a file suffixed "(1)", and an
// AOI with two columns is hit while either holds 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TsvRowsTest,
    ::testing::Values(
        RowCase{"HeaderAloneWritesNothing", kFace, {}},
        RowCase{"HitsZeroOneOneZeroOne",
                kFace + "R\t10\tm\t0\nR\t20\tm\t1\nR\t30\tm\t1\nR\t40\tm\t0\nR\t50\tm\t1\n",
                {{"Zelvan- R.txt",
                  kNoHeader + Start("20", "Face", "m") + Stop("40", "Face", "m") + Start("50", "Face", "m")}}},
        RowCase{"CrLfAndNoFinalLineFeedReadTheSame",
                "RecordingName\tRecordingTimestamp\tMediaName\tAOI[Face]Hit\r\n"
                "R\t10\tm\t0\r\nR\t20\tm\t1\r\nR\t30\tm\t1\r\nR\t40\tm\t0\r\nR\t50\tm\t1",
                {{"Zelvan- R.txt",
                  kNoHeader + Start("20", "Face", "m") + Stop("40", "Face", "m") + Start("50", "Face", "m")}}},
        RowCase{"HitFromTheFirstRowOnGivesNoRow",
                kFace + "R\t10\tm\t1\nR\t20\tm\t1\nR\t30\tm\t1\n",
                {{"Zelvan- R.txt", kNoHeader}}},
        RowCase{"LineAfterTheHeaderIsTheBaselineRow",
                kFace + "R\t10\tm\t1\nR\t20\tm\t0\n",
                {{"Zelvan- R.txt", kNoHeader + Stop("20", "Face", "m")}}},
        RowCase{"StopBeforeStartInNameOrder",
                "RecordingName\tRecordingTimestamp\tAOI[Door]Hit\tAOI[Chair]Hit\nR\t1\t0\t1\nR\t2\t1\t0\n",
                {{"Zelvan- R.txt", kNoHeader + Stop("2", "Chair") + Start("2", "Door")}}},
        RowCase{"NamesInByteOrder",
                "RecordingName\tRecordingTimestamp\tAOI[b]Hit\tAOI[B]Hit\tAOI[\xC3\xA4]Hit\tAOI[a]Hit\tAOI[]Hit\n"
                "R\t1\t0\t0\t0\t0\t0\nR\t2\t1\t1\t1\t1\t1\nR\t3\t0\t1\t1\t1\t0\n",
                {{"Zelvan- R.txt", kNoHeader + Start("2", "") + Start("2", "B") + Start("2", "a") + Start("2", "b") +
                                       Start("2", "\xC3\xA4") + Stop("3", "") + Stop("3", "b")}}},
        RowCase{"OnlyExactlyOneIsAHit",
                "RecordingName\tRecordingTimestamp\tAOI[a]Hit\tAOI[b]Hit\tAOI[c]Hit\tAOI[d]Hit\tAOI[e]Hit\tAOI[f]Hit\t"
                "AOI[g]Hit\tAOI[h]Hit\n"
                "R\t1\t0\t0\t0\t0\t0\t0\t0\t0\nR\t2\t1.0\t 1\t1 \tyes\t01\t1\r\tTRUE\t1\n",
                {{"Zelvan- R.txt", kNoHeader + Start("2", "h")}}},
        RowCase{"ColumnsOfOneNameFormOneAoi",
                "RecordingName\tRecordingTimestamp\tAOI[X]Hit\tAOI[X]Hit\n"
                "R\t1\t0\t0\nR\t2\t1\t0\nR\t3\t0\t1\nR\t4\t1\t1\nR\t5\t0\t0\n",
                {{"Zelvan- R.txt", kNoHeader + Start("2", "X") + Stop("5", "X")}}},
        RowCase{"ShortRowsAndEmptyLines",
                kFace + "R\t1\tm1\t1\n\nR\t3\tm3\t1\nR\t4\nR\t5\tm5\t1\nR\t6\tm6\t1\textra\tfields\nR\t7\tm7\t\n",
                {{"Zelvan- R.txt", kNoHeader + Stop("1", "Face", "m1") + Start("3", "Face", "m3") +
                                       Stop("4", "Face", "m3") + Start("5", "Face", "m5") + Stop("7", "Face", "m7")}}},
        RowCase{"NameFirstReadOnAHitRowGivesNoStart",
                kFace + "R\t1\tm\nR\t2\tm\t1\nR\t3\tm\t0\n",
                {{"Zelvan- R.txt", kNoHeader + Stop("3", "Face", "m")}}},
        RowCase{"RecordingsAABBGiveTwoFilesAndHitsCarryOver",
                kFace + "A\t1\tm\t0\nA\t2\tm\t1\nB\t3\tm\t1\nB\t4\tm\t0\n",
                {{"Zelvan- A.txt", kNoHeader + Start("2", "Face", "m")},
                 {"Zelvan- B.txt", kNoHeader + Stop("4", "Face", "m")}}},
        RowCase{"ChangeOnTheRowThatBeginsAFileFollowsItsOpening",
                kFace + "A\t1\tm\t0\nB\t2\tm\t1\n",
                {{"Zelvan- A.txt", kNoHeader}, {"Zelvan- B.txt", kNoHeader + Start("2", "Face", "m")}}},
        RowCase{"RecordingsABAGiveThreeFiles",
                kFace + "A\t1\tm\t0\nB\t2\tm\t1\nA\t3\tm\t0\n",
                {{"Zelvan- A.txt", kNoHeader},
                 {"Zelvan- B.txt", kNoHeader + Start("2", "Face", "m")},
                 {"Zelvan- A(1).txt", kNoHeader + Stop("3", "Face", "m")}}},
        RowCase{"EmptyRecordingNamesBeforeTheFirstNamedRow",
                kFace + "\t1\tm\t1\n\t2\tm\t0\n\t3\tm\t0\nA\t4\tm\t1\nA\t5\tm\t0\n",
                {{"Zelvan- A.txt", kNoHeader + Start("4", "Face", "m") + Stop("5", "Face", "m")}}},
        RowCase{"RowWithoutTheRecordingFieldBeginsNoFile",
                "RecordingTimestamp\tRecordingName\tAOI[F]Hit\n1\tA\t0\n2\n\n3\tA\t1\n",
                {{"Zelvan- A.txt", kNoHeader + Start("3", "F")}}},
        RowCase{"RepeatedRoleColumnsUpdateInColumnOrder",
                "RecordingName\tRecordingTimestamp\tMediaName\tAOI[F]Hit\tMediaName\n"
                "A\t1\tm1\t0\tn1\nA\t2\tm2\t1\tn2\nA\t3\tm3\t0\n",
                {{"Zelvan- A.txt", kNoHeader + Start("2", "F", "n2") + Stop("3", "F", "m3")}}},
        RowCase{"RoleValuesNameTheFileAndFillItsHeader",
                "MarvoProjectName\tRecordingDate\tLocalTimeStamp\tRecordingName\tMediaName\tRecordingTimestamp\t"
                "AOI[Logo]Hit\n"
                "Shelf test\t04/03/2021\t10:15:30.250\tP01: run 2\tShelf.jpg\t1000\t0\n"
                "Shelf test\t04/03/2021\t10:15:30.250\tP01: run 2\tShelf.jpg\t1520\t1\n"
                "Shelf test\t04/03/2021\t10:15:30.250\tP01: run 2\tShelf.jpg\t2380\t0\n",
                {{"Zelvan-Shelf test 04-03-2021 P01- run 2.txt", Opening("04/03/2021", "10:15:30.250") +
                                                                     Start("1520", "Logo", "Shelf.jpg") +
                                                                     Stop("2380", "Logo", "Shelf.jpg")}}},
        RowCase{"SpacedDialect",
                "Project name\tRecording name\tRecording date\tRecording start time\tRecording timestamp\t"
                "Recording media name\tAOI hit [Left shelf]\tAOI hit [a]b]\n"
                "P\tR1\tD\tS\t5\tM\t0\t1\nP\tR1\tD\tS\t6\tM\t1\t0\n",
                {{"Zelvan-P D R1.txt", Opening("D", "S") + Start("6", "Left shelf", "M") + Stop("6", "a]b", "M")}}},
        RowCase{"BytesPassThroughUnchanged",
                "RecordingName\tRecordingTimestamp\tMediaName\tAOI[\xC3\x84\0x]Hit\n"s
                "\xC3\x84\t1\t\xFFm\0\t0\n\xC3\x84\t2\t\xFFm\0\t1\n"s,
                {{"Zelvan- \xC3\x84.txt", kNoHeader + Start("2", "\xC3\x84\0x"s, "\xFFm\0"s)}}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// Newer exports: times in microseconds become milliseconds, the remainder dropped, read only where a row
// writes an event; the media comes from the newer media column. A time that cannot be read fails the file
// as the sectioned converter fails on such a time, on its line.
TEST(TsvUnitsTest, MicrosecondTimesAreWrittenInMilliseconds) {
    // The timestamp column names its microsecond unit in a non-ASCII spelling, and the media comes
    // from the "Presented Media name" column.
    const std::string header =
        "Recording name\tRecording timestamp [\xCE\xBCs]\tPresented Media name\tAOI hit [A]\tAOI hit [B]\n";
    // Row 1 sets the baseline and row 2 writes no event, so its unreadable time is never parsed;
    // row 3 turns A on, and 2001500 becomes 2001 with the 500 dropped. The last row holds
    // 18446744073709551615, read whole and written as 18446744073709551; its empty A field stops A
    // while B starts.
    const Outcome converted =
        ConvertInMemory(Tsv(), header +
                                   "R\t1000999\tm\t0\t0\nR\tnot yet needed\tm\t0\t0\nR\t2001500\tm\t1\t0\n"
                                   "R\t18446744073709551615\tn\t\t1\n");
    EXPECT_EQ(converted.result, ConversionResult::Converted) << Describe(converted);
    EXPECT_EQ(converted.files,
              (Files{{"Zelvan- R.txt", Opening("", "") + Start("2001", "A", "m") + Stop("18446744073709551", "A", "n") +
                                           Start("18446744073709551", "B", "n")}}));

    const Outcome unreadable = ConvertInMemory(Tsv(), header + "R\t1000\tm\t0\t0\nR\tn/a\tm\t1\t0\n");
    EXPECT_EQ(unreadable.result, ConversionResult::MalformedContent);
    ASSERT_EQ(unreadable.details.size(), 1u);
    EXPECT_EQ(unreadable.details[0].line, 3u);
    // The reason quotes the header cell as written and the field that was found.
    EXPECT_EQ(unreadable.details[0].reason, "row: \"Recording timestamp [\xCE\xBCs]\" is not a number (found \"n/a\")");
    // The ASCII spelling, and milliseconds with their unit named, which pass as text.
    for (const auto& [unit, written] : {std::pair{"us", "2"}, std::pair{"ms", "2001"}}) {
        // With "us" the time is read as microseconds, so 2001 becomes 2; with "ms" the field is
        // copied as text, so it stays 2001.
        const Outcome other = ConvertInMemory(Tsv(), "Recording name\tRecording timestamp [" + std::string(unit) +
                                                         "]\tAOI hit [A]\nR\t1000\t0\nR\t2001\t1\n");
        // Row 1 is the baseline, so the only event is the Start from row 2.
        EXPECT_EQ(other.OnlyFile(), Opening("", "") + Start(written, "A")) << unit;
    }
}

}  // namespace
}  // namespace vemox::test
