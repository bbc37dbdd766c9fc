// Failures and hostile input: every failure names its line and reason; bad bytes end in a code.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/convert_source.h"
#include "reading/line_reader.h"
#include "tests/support/conversions.h"
#include "tests/support/cut_short_source.h"
#include "tests/support/exports.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;

struct FailureCase {
    const char* name;
    std::string source;
    ConversionResult result;
    std::uint64_t line;
    std::string reason;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

class TsvFailureDetailTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TsvFailureDetailTest, ReportsWhereAndWhyBeforeTheCode) {
    const FailureCase& c = GetParam();
    const Outcome conversion = ConvertInMemory(Tsv(), c.source);
    EXPECT_EQ(conversion.result, c.result);
    ASSERT_EQ(conversion.details.size(), 1u);
    EXPECT_EQ(conversion.details[0].line, c.line);
    EXPECT_EQ(conversion.details[0].reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TsvFailureDetailTest,
    ::testing::Values(
        FailureCase{"Empty", "", ConversionResult::NotRecognizable, 1, "the file holds no printable character"},
        FailureCase{"NonPrintableOnly", "\xEF\xBB\xBF\r\n\t\x01", ConversionResult::NotRecognizable, 2,
                    "the file holds no printable character"},
        FailureCase{"UnrecognisedAfterEmptyLines", "\n\r\nName\tTime\n", ConversionResult::NotRecognizable, 3,
                    "the header line contains neither \"RecordingName\" nor \"Recording name\""},
        FailureCase{"Unrecognised", "Name\tTime\n", ConversionResult::NotRecognizable, 1,
                    "the header line contains neither \"RecordingName\" nor \"Recording name\""},
        FailureCase{"NoAoiCompact", "RecordingName\tRecordingTimestamp\n", ConversionResult::NoAreaOfInterest, 1,
                    "the header has no AOI-hit column (\"AOI[<name>]Hit\")"},
        FailureCase{"NoAoiSpaced", "Recording name\tRecording timestamp\tAOI[F]Hit\n",
                    ConversionResult::NoAreaOfInterest, 1, "the header has no AOI-hit column (\"AOI hit [<name>]\")"},
        FailureCase{"LacksTimestamp", "RecordingName\tAOI[F]Hit\n", ConversionResult::MissingRequiredColumns, 1,
                    "the header has AOI-hit columns but lacks \"RecordingTimestamp\""},
        FailureCase{"LacksBoth", "xRecordingNamex\tAOI[F]Hit\n", ConversionResult::MissingRequiredColumns, 1,
                    "the header has AOI-hit columns but lacks \"RecordingName\" and \"RecordingTimestamp\""},
        FailureCase{"TooManyRequiredNames", "RecordingName\tRecordingName\tRecordingTimestamp\tAOI[F]Hit\n",
                    ConversionResult::InvalidHeader, 1,
                    "3 columns named \"RecordingName\" or \"RecordingTimestamp\" come before the first AOI-hit column "
                    "(column 4); expected 2"},
        FailureCase{"NulInRecordingName", "RecordingName\tRecordingTimestamp\tAOI[F]Hit\nA\t1\t0\nB\0\t2\t0\n"s,
                    ConversionResult::CannotCreateTarget, 3, "the observation file name holds a NUL byte"},
        // Rows that repeat the row before are passed over unread, and still count.
        FailureCase{"UnreadableTimeAfterRepeatedRows",
                    "Recording name\tRecording timestamp [\xCE\xBCs]\tAOI hit [F]\r\n" + Repeated("A\t1\t0\r\n", 50) +
                        "A\tx\t1\r\n",
                    ConversionResult::MalformedContent, 52,
                    "row: \"Recording timestamp [\xCE\xBCs]\" is not a number (found \"x\")"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(TsvFailureTest, GarbageEndsInACode) {
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        std::string source =
            round % 2 == 0 ? "RecordingName\tRecordingTimestamp\tMediaName\tAOI[F]Hit\tAOI[G]Hit\n" : "";
        const std::size_t size = 1 + random() % 20000;
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned pick = random() % 8;
            source += pick == 0 ? '\t' : pick == 1 ? '\n' : pick == 2 ? '1' : static_cast<char>(random() % 256);
        }
        const Outcome conversion = ConvertInMemory(Tsv(), source);
        if (conversion.result != ConversionResult::Converted) {
            EXPECT_EQ(conversion.details.size(), 1u) << "round " << round;
        }
        if (round % 2 == 0) {
            // A garbage recording name fails only where no file can be named after it.
            EXPECT_TRUE(conversion.result == ConversionResult::Converted ||
                        conversion.result == ConversionResult::CannotCreateTarget)
                << "round " << round << ": " << ConversionResultName(conversion.result);
        }
    }
}

// Rows longer than a whole line are read part by part, and only what the row scan looks at is kept:
// they convert as short rows would, whatever their length, and a role value too long for any value of
// its column fails the file (code 8) without being held whole.
struct LongRowCase {
    const char* name;
    std::string row;  // the third row, after two short ones
    ConversionResult result;
    std::string written;  // what the observation file gets after its opening
    std::string reason;   // of a failure
};
void PrintTo(const LongRowCase& c, std::ostream* os) { *os << c.name; }

class TsvLongRowTest : public ::testing::TestWithParam<LongRowCase> {};

TEST_P(TsvLongRowTest, ConvertsAsAShortRowWould) {
    const LongRowCase& c = GetParam();
    const std::string source = TsvExport({"R\t1\tm\t0\t0", "R\t2\tm\t1\t0", c.row, "R\t4\tn\t0\t1"});
    const Outcome conversion = ConvertInMemory(Tsv(), source);
    EXPECT_EQ(conversion.result, c.result) << Describe(conversion);
    if (c.result == ConversionResult::Converted) {
        EXPECT_EQ(conversion.OnlyFile(), Opening("", "") + Start("2", "A", "m") + c.written);
    } else {
        ASSERT_EQ(conversion.details.size(), 1u);
        EXPECT_EQ(conversion.details[0].line, 4u);
        EXPECT_EQ(conversion.details[0].reason, c.reason);
        EXPECT_EQ(conversion.OnlyFile(), Opening("", "") + Start("2", "A", "m"));
    }
}

const std::size_t kWhole = LineReader::kLongestWholeLine;
INSTANTIATE_TEST_SUITE_P(
    Cases, TsvLongRowTest,
    ::testing::Values(LongRowCase{"UnreadColumnsAfterTheLast", "R\t3\tm\t1\t0\t" + std::string(3 * kWhole, '\x01'),
                                  ConversionResult::Converted, Stop("4", "A", "n") + Start("4", "B", "n"), ""},
                      LongRowCase{"AHitFieldThatOnlyBeginsWithOne", "R\t3\tm\t1" + std::string(2 * kWhole, '0') + "\t0",
                                  ConversionResult::Converted, Stop("3", "A", "m") + Start("4", "B", "n"), ""},
                      LongRowCase{"AValueOfTheLongestLength",
                                  "R\t3\t" + std::string(kWhole, 'M') + "\t0\t1\t" + std::string(kWhole, '\t'),
                                  ConversionResult::Converted,
                                  Stop("3", "A", std::string(kWhole, 'M')) + Start("3", "B", std::string(kWhole, 'M')),
                                  ""},
                      LongRowCase{"AValueLongerThanAnyValue", "R\t3\t" + std::string(kWhole + 1, 'M') + "\t0\t1",
                                  ConversionResult::MalformedContent, "",
                                  "the \"MediaName\" value is longer than " + std::to_string(kWhole) +
                                      " bytes, longer than any value of that column can be"}),
    [](const ::testing::TestParamInfo<LongRowCase>& info) { return std::string(info.param.name); });

// A header longer than a whole line is read part by part too: its recognition text and its columns
// found across the parts, a column too long for any name passed over.
TEST(TsvLongRowTest, LongHeaderIsReadInParts) {
    const std::string junk(3 * LineReader::kLongestWholeLine, 'x');
    const std::string header =
        junk + "RecordingName\t" + junk + "\tRecordingName\tRecordingTimestamp\tMediaName\tAOI[A]Hit";
    const Outcome conversion = ConvertInMemory(Tsv(), header + "\nj\tj\tR\t1\tm\t0\nj\tj\tR\t2\tm\t1\n");
    EXPECT_EQ(conversion.result, ConversionResult::Converted) << Describe(conversion);
    EXPECT_EQ(conversion.OnlyFile(), Opening("", "") + Start("2", "A", "m"));

    const Outcome longName = ConvertInMemory(Tsv(), "RecordingName\tRecordingTimestamp\tAOI[" + junk + "]Hit\n");
    EXPECT_EQ(longName.result, ConversionResult::InvalidHeader) << Describe(longName);
}

// A source whose reading fails inside a row: the rows before it are converted, the cut row is not
// taken for a row (its missing hit columns would read as a stop), and the file fails as unreadable.
TEST(TsvFailureTest, ARowCutShortByAReadFailureWritesNothing) {
    const std::string bytes = TsvExport({"R1\t1\tM\t0\t0", "R1\t2\tM\t1\t0", "R1\t3\tM\t1\t0"});
    CutShortSource source(bytes, bytes.rfind("\tM\t"));
    MemoryDestination destination;
    const ConversionOutcome outcome = ConvertSource(Tsv(), source, destination);
    EXPECT_EQ(outcome.result, ConversionResult::CannotOpen);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->reason, "the file could not be read to its end: the disk went away");
    EXPECT_EQ(destination.Files(),
              (std::map<std::string, std::string>{{"Zelvan- R1.txt", Opening("", "") + Start("2", "A", "M")}}));
}

}  // namespace
}  // namespace vemox::test
