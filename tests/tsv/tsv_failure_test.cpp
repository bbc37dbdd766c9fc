// Failures and hostile input: every failure names its line and reason; bad bytes end in a code.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/support/test_files.h"
#include "tests/tsv/tsv_test_support.h"
#include "tsv/tsv_converter.h"

#if !defined(_WIN32)
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#endif

namespace {

using namespace tsv_testing;
using namespace std::string_literals;
using testing_support::ListFolder;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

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
    const Conversion conversion = ConvertBytes(c.source);
    EXPECT_EQ(conversion.result, c.result);
    ASSERT_EQ(conversion.details.size(), 1u);
    EXPECT_EQ(conversion.details[0].first, c.line);
    EXPECT_EQ(conversion.details[0].second, c.reason);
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

const std::string kSmallExport = "RecordingName\tRecordingTimestamp\tAOI[F]Hit\nA\t1\t0\nA\t2\t1\nB\t3\t0\n";

TEST(TsvFailureTest, SourceThatCannotBeOpened) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.tsv");
    for (const char* name : {"absent.tsv", "folder.tsv"}) {
        DetailRecorder recorder;
        EXPECT_EQ(CDorviTsvConverter(recorder).Convert(folder / name, folder.Path()), ConversionResult::CannotOpen);
        ASSERT_EQ(recorder.details.size(), 1u);
        EXPECT_EQ(recorder.details[0].first, 0u);
        EXPECT_TRUE(recorder.details[0].second.starts_with("cannot open ")) << recorder.details[0].second;
    }
}

TEST(TsvFailureTest, MissingDestinationFolderStopsAtTheFirstFile) {
    TempFolder folder;
    WriteFile(folder / "in.tsv", kSmallExport);
    DetailRecorder recorder;
    EXPECT_EQ(CDorviTsvConverter(recorder).Convert(folder / "in.tsv", folder / "missing"),
              ConversionResult::CannotCreateTarget);
    ASSERT_EQ(recorder.details.size(), 1u);
    EXPECT_EQ(recorder.details[0].first, 2u);
    EXPECT_TRUE(recorder.details[0].second.starts_with("cannot create ")) << recorder.details[0].second;
    EXPECT_EQ(ListFolder(folder.Path()), std::vector<std::string>{"in.tsv"});
}

// Cuts the source short once the first block has been read.
class ShrinkingSource : public DetailRecorder {
public:
    explicit ShrinkingSource(std::filesystem::path source) : m_source(std::move(source)) {}
    void OnProgress(std::uint64_t, std::uint64_t) override {
        if (!m_done) std::filesystem::resize_file(m_source, 10);
        m_done = true;
    }

private:
    std::filesystem::path m_source;
    bool m_done = false;
};

TEST(TsvFailureTest, SourceCutShortWhileReadingIsNoSuccess) {
    TempFolder folder;
    std::string source = "RecordingName\tRecordingTimestamp\tAOI[F]Hit\n";
    while (source.size() < 5'000'000) source += "A\t1\t0\nA\t2\t1\n";
    WriteFile(folder / "in.tsv", source);
    std::filesystem::create_directory(folder / "out");
    ShrinkingSource observer(folder / "in.tsv");
    EXPECT_EQ(CDorviTsvConverter(observer).Convert(folder / "in.tsv", folder / "out"), ConversionResult::CannotOpen);
    ASSERT_EQ(observer.details.size(), 1u);
    EXPECT_EQ(observer.details[0].second,
              "the file could not be read to its end: the file became shorter while it was being read");
    // What was converted before stays.
    EXPECT_EQ(ListFolder(folder / "out"), std::vector<std::string>{"Zelvan- A.txt"});
}

#if !defined(_WIN32)
// Runs in a child process: a file-size limit binds root too. Prints the details, exits with the code.
[[noreturn]] void ConvertUnderFileSizeLimit(const std::filesystem::path& source,
                                            const std::filesystem::path& destination, rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    DetailRecorder recorder;
    const ConversionResult result = CDorviTsvConverter(recorder).Convert(source, destination);
    for (const auto& [line, reason] : recorder.details) {
        std::fprintf(stderr, "%llu: %s\n", static_cast<unsigned long long>(line), reason.c_str());
    }
    std::exit(ToCode(result));
}

TEST(TsvFailureTest, FailedWriteIsReportedAndWhatWasWrittenStays) {
    TempFolder folder;
    std::string source = "RecordingName\tRecordingTimestamp\tAOI[F]Hit\n";
    for (int row = 0; row < 400; ++row) source += "A\t" + std::to_string(row) + "\t" + std::to_string(row % 2) + "\n";
    WriteFile(folder / "in.tsv", source);
    std::filesystem::create_directory(folder / "full");
    std::filesystem::create_directory(folder / "limited");
    ASSERT_EQ(CDorviTsvConverter().Convert(folder / "in.tsv", folder / "full"), ConversionResult::Converted);
    const std::string full = ReadFile(folder / "full" / "Zelvan- A.txt");
    ASSERT_GT(full.size(), 2000u);

    EXPECT_EXIT(ConvertUnderFileSizeLimit(folder / "in.tsv", folder / "limited", 1000), ::testing::ExitedWithCode(5),
                "writing the observation file failed");
    const std::string written = ReadFile(folder / "limited" / "Zelvan- A.txt");
    EXPECT_GT(written.size(), 0u);
    EXPECT_LE(written.size(), 1000u);
    EXPECT_EQ(written, full.substr(0, written.size()));
}
#endif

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
        const Conversion conversion = ConvertBytes(source);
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

TEST(TsvFailureTest, ThousandsOfAoiColumnsAndManyShortRows) {
    constexpr int kAois = 20000;
    std::string source = "RecordingName\tRecordingTimestamp";
    for (int aoi = 0; aoi < kAois; ++aoi) source += "\tAOI[" + std::to_string(aoi) + "]Hit";
    source += "\nR\t1";
    for (int aoi = 0; aoi < kAois; ++aoi) source += "\t1";
    source += "\n";
    // Every AOI stops on the first short row; the many after it change nothing.
    for (int row = 2; row < 100000; ++row) source += "R\t" + std::to_string(row) + "\n";

    const Conversion conversion = ConvertBytes(source);
    ASSERT_EQ(conversion.result, ConversionResult::Converted);
    ASSERT_EQ(conversion.files.size(), 1u);
    const std::string& file = conversion.files.begin()->second;
    EXPECT_TRUE(file.starts_with(Opening("", "") + Stop("2", "0") + Stop("2", "1") + Stop("2", "10") +
                                 Stop("2", "100") + Stop("2", "1000") + Stop("2", "10000") + Stop("2", "10001")));
    EXPECT_TRUE(file.ends_with(Stop("2", "9999")));
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2 + kAois);
}

TEST(TsvFailureTest, LongLinesAreReadWhole) {
    std::string source = "RecordingName\tRecordingTimestamp\tMediaName\tAOI[F]Hit\n";
    source += "R\t1\t" + std::string(4'000'000, 'm') + "\t0\n";
    source += "R\t2\tm2\t0\t" + std::string(9'000'000, '\x01') + "\n";
    source += "R\t3\tm3\t1\n";
    const Conversion conversion = ConvertBytes(source);
    EXPECT_EQ(conversion.result, ConversionResult::Converted);
    const std::map<std::string, std::string> expected{{"Zelvan- R.txt", Opening("", "") + Start("3", "F", "m3")}};
    EXPECT_EQ(conversion.files, expected);
}

}  // namespace
