// Failures and hostile input: every failure names its line and reason; bad bytes end in a code.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/convert_source.h"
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
                    ConversionResult::CannotCreateTarget, 3, "the observation file name holds a NUL byte"}),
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

TEST(TsvFailureTest, LongLinesAreReadWhole) {
    std::string source = "RecordingName\tRecordingTimestamp\tMediaName\tAOI[F]Hit\n";
    source += "R\t1\t" + std::string(4'000'000, 'm') + "\t0\n";
    source += "R\t2\tm2\t0\t" + std::string(9'000'000, '\x01') + "\n";
    source += "R\t3\tm3\t1\n";
    const Outcome conversion = ConvertInMemory(Tsv(), source);
    EXPECT_EQ(conversion.result, ConversionResult::Converted);
    const std::map<std::string, std::string> expected{{"Zelvan- R.txt", Opening("", "") + Start("3", "F", "m3")}};
    EXPECT_EQ(conversion.files, expected);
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
