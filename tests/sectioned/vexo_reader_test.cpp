// Whole files through the reader: header, version line, the end of the data, sections and their tables.
// Each case names the outcome, the line that the failure detail points at, and whether a file was made.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "sectioned/line_patterns.h"
#include "tests/support/conversions.h"
#include "tests/support/exports.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;

// Expected detail line for cases that must convert; the all-ones value is used because 0 is itself
// an expected line in several failing cases, so it cannot mark success.
constexpr std::uint64_t kNoDetail = ~std::uint64_t{0};

// One table-driven case: the bytes handed to ConvertVexo, the result it must return, and the line
// the single failure detail must carry.
struct ReaderCase {
    const char* name;
    std::string bytes;
    ConversionResult result;
    std::uint64_t detailLine;  // kNoDetail when the conversion succeeds
};

const std::string kTag = "[VemoxArgentDataExport]\n";
const std::string kRecording = RecordingPart();  // lines 3..13 after kVexoHeader; its row is line 12
const std::string kGood = std::string(kVexoHeader) + kRecording;

std::string WithVersion(std::string_view version) {
    return kTag + "Version\t" + std::string(version) + "\n" + kRecording;
}

// Built once on first call and returned by reference.
const std::vector<ReaderCase>& Cases() {
    static const std::vector<ReaderCase> cases = {
        {"minimal export", kGood, ConversionResult::Converted, kNoDetail},
        {"byte-order mark", "\xEF\xBB\xBF" + kGood, ConversionResult::Converted, kNoDetail},
        {"empty file", "", ConversionResult::InvalidHeader, 1},
        {"non-printable bytes only", "\xEF\xBB\xBF\r\n\t\x01", ConversionResult::InvalidHeader, 2},
        {"tag with trailing blank", "[VemoxArgentDataExport] \nVersion\t1.0\n" + kRecording,
         ConversionResult::InvalidHeader, 1},
        {"tag in other case", "[vemoxArgentDataExport]\nVersion\t1.0\n" + kRecording, ConversionResult::InvalidHeader,
         1},
        {"only the tag", kTag, ConversionResult::InvalidHeader, 2},
        {"version 3.1", WithVersion("3.1"), ConversionResult::Converted, kNoDetail},
        {"version 123", WithVersion("123"), ConversionResult::Converted, kNoDetail},
        {"version 1.2.3", WithVersion("1.2.3"), ConversionResult::InvalidHeader, 2},
        {"version 1", WithVersion("1"), ConversionResult::InvalidHeader, 2},
        {"version with trailing blank", WithVersion("1.0 "), ConversionResult::InvalidHeader, 2},
        {"version after a blank", kTag + "Version 1.0\n" + kRecording, ConversionResult::InvalidHeader, 2},
        {"version line with a lone CR", WithVersion("1\r0"), ConversionResult::InvalidHeader, 2},
        {"ends with the version line and its LF", std::string(kVexoHeader), ConversionResult::MissingRequiredData, 0},
        {"ends with the version line, no LF", kTag + "Version\t1.0", ConversionResult::MissingRequiredData, 2},
        {"ends with the version line and CR LF", kTag + "Version\t1.0\r\n", ConversionResult::MissingRequiredData, 0},
        {"no recording section", std::string(kVexoHeader) + "\n\n" + EventPart({"1\t2\tAOI\tVisit\tA\tM\t\t"}),
         ConversionResult::MissingRequiredData, 0},
        {"recording section without rows",
         std::string(kVexoHeader) + InfoTable("Recording", "ProjectName") + "[Recording]\nProjectName\n\n" + kRecording,
         ConversionResult::MissingRequiredData, 7},
        {"recording section without rows at the end of the file",
         std::string(kVexoHeader) + InfoTable("Recording", "ProjectName") + "[Recording]\nProjectName",
         ConversionResult::MissingRequiredData, 7},
        {"recording rows before their table", std::string(kVexoHeader) + "[Recording]\nProjectName\nP\n\n" + kRecording,
         ConversionResult::MalformedContent, 4},
        {"column line naming an unknown ID",
         std::string(kVexoHeader) + InfoTable("Recording", "A\tB") + RowSection("Recording", "A\tC", {"1\t2"}),
         ConversionResult::MalformedContent, 9},
        {"column line naming too few IDs",
         std::string(kVexoHeader) + InfoTable("Recording", "A\tB") + RowSection("Recording", "A", {"1"}),
         ConversionResult::MalformedContent, 9},
        {"column line in another order than the table",
         std::string(kVexoHeader) + InfoTable("Recording", "A\tB") + RowSection("Recording", "B\tA", {"1\t2"}),
         ConversionResult::Converted, kNoDetail},
        {"table A, B, A and column line A, B",
         std::string(kVexoHeader) + InfoTable("Recording", "A\tB\tA") + RowSection("Recording", "A\tB", {"1\t2"}),
         ConversionResult::Converted, kNoDetail},
        {"table A, B, A and column line A, B, A",
         std::string(kVexoHeader) + InfoTable("Recording", "A\tB\tA") + RowSection("Recording", "A\tB\tA", {"1\t2\t3"}),
         ConversionResult::MalformedContent, 10},
        {"column-information row with seven tabs",
         std::string(kVexoHeader) +
             "[DataColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\t"
             "COORDINATE_SYSTEM\tDESCRIPTION\nFoo\tA\tB\tC\tD\tE\tF\tG\n\n" +
             kRecording,
         ConversionResult::Converted, kNoDetail},
        {"an ID with a tab cannot be named by a column line",
         std::string(kVexoHeader) + "[DataColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\t"
                                    "COORDINATE_SYSTEM\tDESCRIPTION\nFoo\tA\tB\tC\tD\tE\tF\tG\n\n[Data]\nFoo\tA\n",
         ConversionResult::MalformedContent, 8},
        {"column-information row with five tabs",
         std::string(kVexoHeader) +
             "[DataColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\t"
             "COORDINATE_SYSTEM\tDESCRIPTION\nFoo\tA\tB\tC\tD\tE\n\n" +
             kRecording,
         ConversionResult::MalformedContent, 5},
        {"column-information row with a lone CR",
         std::string(kVexoHeader) +
             "[DataColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\t"
             "COORDINATE_SYSTEM\tDESCRIPTION\nFoo\tA\tB\r\tC\tD\tE\tF\n\n" +
             kRecording,
         ConversionResult::MalformedContent, 5},
        {"column-information header with a trailing tab",
         std::string(kVexoHeader) +
             "[DataColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\t"
             "COORDINATE_SYSTEM\tDESCRIPTION\t\n\n" +
             kRecording,
         ConversionResult::InvalidHeader, 4},
        {"column-information tag at the end of the file", kGood + "[MediaColumnInfo]", ConversionResult::InvalidHeader,
         15},
        {"column-information tag and its LF at the end of the file", kGood + "[MediaColumnInfo]\n",
         ConversionResult::InvalidHeader, 15},
        {"table that ends at the end of the file",
         kGood + InfoTable("Media", "A\tB").substr(0, InfoTable("Media", "A\tB").size() - 2),
         ConversionResult::Converted, kNoDetail},
        {"stray text between sections", kGood + "\n \t \nhello\n" + InfoTable("Media", "A"),
         ConversionResult::MalformedContent, 16},
        {"section tag with a trailing blank", kGood + "[Data] \n", ConversionResult::MalformedContent, 14},
        {"section tag in other case", kGood + "[data]\n", ConversionResult::MalformedContent, 14},
        {"blank lines of blanks and tabs between sections", kGood + "\n \t\n\t\t\n\r\n" + InfoTable("Media", "A"),
         ConversionResult::Converted, kNoDetail},
        {"data rows with the wrong number of fields go unnoticed",
         kGood + InfoTable("Data", "A\tB") + RowSection("Data", "A\tB", {"1", "1\t2\t3", "\xff\0garbage"s}),
         ConversionResult::Converted, kNoDetail},
        {"a bad second recording row goes unnoticed",
         std::string(kVexoHeader) + InfoTable("Recording", "A\tB") + RowSection("Recording", "A\tB", {"1\t2", "1"}),
         ConversionResult::Converted, kNoDetail},
        {"a bad first recording row",
         std::string(kVexoHeader) + InfoTable("Recording", "A\tB") + RowSection("Recording", "A\tB", {"1", "1\t2"}),
         ConversionResult::MalformedContent, 10},
        {"empty recording column line and table", std::string(kVexoHeader) + "[Recording]\n\nrow\n",
         ConversionResult::CannotOpen, 5},
        {"binary garbage after the version line", std::string(kVexoHeader) + "\x00\xff\xfe\x80garbage\x01"s,
         ConversionResult::MalformedContent, 3},
        {"NUL inside a tag", std::string(kVexoHeader) + "[Data\0]\n"s, ConversionResult::MalformedContent, 3},
    };
    return cases;
}

// Parameterised over Cases(); each test instance receives one ReaderCase.
class VexoReaderTest : public ::testing::TestWithParam<ReaderCase> {};

// On success the case requires no details and exactly one output file; on failure it requires
// exactly one detail at the expected line, with non-empty text, and an empty destination.
// Streaming LastDetail() into the expectations shows the reader's message whenever a check fails.
TEST_P(VexoReaderTest, GivesItsOutcomeAndPointsAtTheLine) {
    const ReaderCase& c = GetParam();
    const Outcome outcome = ConvertVexo(c.bytes);
    EXPECT_EQ(outcome.result, c.result) << outcome.LastDetail();
    // kNoDetail alone chooses the branch, so a case cannot expect success together with a detail.
    if (c.detailLine == kNoDetail) {
        EXPECT_TRUE(outcome.details.empty()) << outcome.LastDetail();
        EXPECT_EQ(outcome.files.size(), 1u);
    } else {
        // ASSERT rather than EXPECT, so details[0] is never read when the vector is empty.
        ASSERT_EQ(outcome.details.size(), 1u);
        EXPECT_EQ(outcome.details[0].line, c.detailLine) << outcome.LastDetail();
        EXPECT_FALSE(outcome.LastDetail().empty());
        EXPECT_TRUE(outcome.files.empty());
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_';
// for example, "version 3.1" becomes "version_3_1". Two case names that map to the same string
// would clash, so keep them distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Files, VexoReaderTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             std::string name;
                             // The cast keeps std::isalnum defined for bytes above 0x7F, which a
                             // signed char would pass as negative values.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(VexoReader, DetailsSayWhatWasExpectedAndWhatWasFound) {
    EXPECT_EQ(ConvertVexo(kTag + "Version 1.0\n").LastDetail(),
              "line 2 is not a version line (expected \"Version<TAB>n.n\", found \"Version 1.0\")");
    EXPECT_EQ(ConvertVexo(kGood + "hello\tworld\n").LastDetail(),
              "line 14 is neither blank nor a section tag (found \"hello<TAB>world\")");
    EXPECT_EQ(ConvertVexo(kGood + "\n\na\"b\\\x7f\n").LastDetail(),
              "line 16 is neither blank nor a section tag (found \"a\\\"b\\\\\\x7F\")");
    // An unknown ID is reported with both the row section's tag and the column-information tag it
    // was checked against.
    const std::string unknownId =
        ConvertVexo(std::string(kVexoHeader) + InfoTable("Event", "A") + RowSection("Event", "B", {"1"})).LastDetail();
    EXPECT_EQ(unknownId, "the \"[Event]\" column line names \"B\", which \"[EventColumnInfo]\" does not describe");
}

// Every LF becomes CR LF, and the converted files must be byte-for-byte the same as from the LF
// text. The event at 3000 with duration 500 is expected to yield a stop line at 3500.
TEST(VexoReader, CrLfFilesReadLikeLfFiles) {
    const std::string lf = ExportWithEvents({"3000\t500\tAOI\tVisit\tLogo\tShelf.jpg\t\t"});
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? "\r\n" : std::string(1, c);
    const Outcome fromLf = ConvertVexo(lf);
    const Outcome fromCrLf = ConvertVexo(crlf);
    EXPECT_EQ(fromLf.result, ConversionResult::Converted);
    EXPECT_EQ(fromCrLf.result, ConversionResult::Converted);
    EXPECT_EQ(fromCrLf.files, fromLf.files);
    EXPECT_NE(fromLf.OnlyFile().find("3500\tLogo - Visit\tStop"), std::string::npos);

    // A CR before the LF of a bad line is not counted as part of what the detail quotes.
    EXPECT_EQ(ConvertVexo(kTag + "Version\t1.0 \r\n").LastDetail(),
              "line 2 is not a version line (expected \"Version<TAB>n.n\", found \"Version<TAB>1.0 \")");
}

TEST(VexoReader, LongLinesGiveAnOutcomeWithoutCrashing) {
    const std::string megabyte(1 << 20, 'x');
    const std::string infoHeader =
        "[DataColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n";
    EXPECT_EQ(ConvertVexo(kGood + infoHeader + megabyte + "\tB\tC\tD\tE\tF\tG\n").result, ConversionResult::Converted);
    EXPECT_EQ(ConvertVexo(kGood + infoHeader + megabyte + "\n").result, ConversionResult::MalformedContent);
    EXPECT_EQ(ConvertVexo(kGood + infoHeader + megabyte).result, ConversionResult::MalformedContent);
    EXPECT_EQ(ConvertVexo(kTag + "Version\t" + megabyte).result, ConversionResult::InvalidHeader);
    EXPECT_EQ(ConvertVexo(kGood + std::string(3 << 20, '\t') + "x").result, ConversionResult::MalformedContent);
}

}  // namespace
}  // namespace vemox::test
