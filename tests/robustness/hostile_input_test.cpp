// Hostile sources through the real converters: every one ends in its outcome code, with a detail when
// it failed, and nothing but complete observation files is left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/conversions.h"
#include "tests/support/exports.h"
#include "tests/support/test_files.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace vemox::test {
namespace {

using R = ConversionResult;

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

std::string Utf16(std::string_view ascii, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (bigEndian) bytes += '\0';
        bytes += c;
        if (!bigEndian) bytes += '\0';
    }
    return bytes;
}

std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Rows start with the same row twice: the outcome is then the same whether or not the row right after
// the header reaches the row scan.
std::vector<std::string> Twice(const std::string& first, std::vector<std::string> rest) {
    rest.insert(rest.begin(), {first, first});
    return rest;
}

const std::string kLongName(300, 'x');

struct HostileCase {
    const char* what;
    const char* fileName;
    std::string content;
    ConversionResult expected;
    std::size_t outputs;
};

std::vector<HostileCase> HostileCases() {
    const std::string tsvHeader = "RecordingName\tRecordingTimestamp\tMediaName\tAOI[A]Hit\tAOI[B]Hit";
    return {
        {"empty .tsv", "empty.tsv", "", R::NotRecognizable, 0},
        {"empty .vexo", "empty.vexo", "", R::InvalidHeader, 0},
        {".tsv of control bytes only", "control.tsv", "\xEF\xBB\xBF\r\n\t\x01\x7F\x80\n", R::NotRecognizable, 0},
        {".vexo of control bytes only", "control.vexo", Bytes("\r\n\r\n\x00\x1F\xFF"), R::InvalidHeader, 0},
        {"UTF-16LE .tsv", "utf16le.tsv", Utf16(TsvExport(Twice("R1\t1\tM\t0\t1", {"R1\t2\tM\t1\t0"})), false),
         R::NotRecognizable, 0},
        {"UTF-16BE .tsv", "utf16be.tsv", Utf16(TsvExport(Twice("R1\t1\tM\t0\t1", {})), true), R::NotRecognizable, 0},
        {"UTF-16LE .vexo", "utf16le.vexo", Utf16(VexoExport("P\tR\tD\tT", {"1\t1\tAOI\tV\tA\tM\t\t"}), false),
         R::InvalidHeader, 0},
        {"UTF-16BE .vexo", "utf16be.vexo", Utf16(VexoExport("P\tR\tD\tT", {}), true), R::InvalidHeader, 0},
        {"binary garbage .tsv", "garbage.tsv", Garbage(1 << 16, 1), R::NotRecognizable, 0},
        {"binary garbage .vexo", "garbage.vexo", Garbage(1 << 16, 2), R::InvalidHeader, 0},
        {"binary garbage after a .vexo preamble", "garbage-body.vexo", VexoPreamble() + Garbage(1 << 16, 3),
         R::MalformedContent, 0},
        {"NUL inside the recognition text", "nul-header.tsv",
         TsvExport(Twice("R1\t1\tM\t0\t1", {}), Bytes("Recording\0Name\tRecordingTimestamp\tAOI[A]Hit")),
         R::NotRecognizable, 0},
        {"NUL in a .tsv recording name", "nul-name.tsv", TsvExport(Twice(Bytes("R\0x\t1\tM\t0\t1"), {})),
         R::CannotCreateTarget, 0},
        {"NUL in a .vexo project name", "nul-project.vexo",
         VexoExport(Bytes("P\0x\tR\tD\tT"), {"1\t1\tAOI\tV\tA\tM\t\t"}), R::CannotCreateTarget, 0},
        {"NUL after a .vexo section tag", "nul-tag.vexo",
         VexoPreamble() + Bytes("[Event]\0\n") + std::string(kEventColumns) + "\n", R::MalformedContent, 0},
        {"a .tsv recording name longer than a file name may be", "long-name.tsv",
         TsvExport(Twice(kLongName + "\t1\tM\t0\t1", {})), R::CannotCreateTarget, 0},
        {"a .vexo recording name longer than a file name may be", "long-name.vexo",
         VexoExport("P\t" + kLongName + "\tD\tT", {"1\t1\tAOI\tV\tA\tM\t\t"}), R::CannotCreateTarget, 0},
        {"a .tsv header without any line break", "header-only.tsv", tsvHeader, R::Converted, 0},
        {"a .vexo that ends with its version line", "version-only.vexo", "[VemoxArgentDataExport]\nVersion\t1.0",
         R::MissingRequiredData, 0},
    };
}

class HostileInputTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileInputTest, EndsInItsOutcomeCode) {
    const HostileCase c = HostileCases()[GetParam()];
    TempFolder folder;
    const auto source = folder / c.fileName;
    WriteFile(source, c.content);
    const auto destination = folder / "out";
    std::filesystem::create_directory(destination);

    const Outcome outcome = ConvertOnDisk(source, destination);

    EXPECT_EQ(outcome.result, c.expected) << c.what << ": " << Describe(outcome);
    if (outcome.result != ConversionResult::Converted) {
        EXPECT_FALSE(outcome.details.empty()) << c.what;
    }
    EXPECT_EQ(outcome.outputs.size(), c.outputs) << c.what;
    EXPECT_EQ(ListFolder(destination).size(), c.outputs) << c.what;
    EXPECT_EQ(ReadFile(source), c.content) << c.what << ": the source changed";
}

// Test names from the case descriptions, letters and digits only.
std::string CaseName(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name;
    bool upper = true;
    for (const char c : std::string_view(HostileCases()[info.param].what)) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            upper = true;
            continue;
        }
        name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInputTest, ::testing::Range<std::size_t>(0, HostileCases().size()), CaseName);

TEST(HostileInputTest, NulBytesInValuesPassIntoTheFileUnchanged) {
    TempFolder folder;
    const std::string tsv = TsvExport(Twice(Bytes("R1\t1\tM\0m\t0"), {Bytes("R1\t2\tM\0m\t1")}),
                                      Bytes("RecordingName\tRecordingTimestamp\tMediaName\tAOI[A\0B]Hit"));
    const std::string vexo = VexoExport("P\tR\tD\tT", {Bytes("5\t1\tAOI\tV\0w\tA\0B\tM\0m\t\t")});
    WriteFile(folder / "nuls.tsv", tsv);
    WriteFile(folder / "nuls.vexo", vexo);

    const Outcome tsvOutcome = ConvertOnDisk(folder / "nuls.tsv", folder.Path());
    ASSERT_EQ(tsvOutcome.result, ConversionResult::Converted) << Describe(tsvOutcome);
    ASSERT_EQ(tsvOutcome.outputs.size(), 1u);
    EXPECT_NE(ReadFile(tsvOutcome.outputs[0]).find(Bytes("2\tA\0B\tStart\tM\0m\t\t\r\n")), std::string::npos);

    const Outcome vexoOutcome = ConvertOnDisk(folder / "nuls.vexo", folder.Path());
    ASSERT_EQ(vexoOutcome.result, ConversionResult::Converted) << Describe(vexoOutcome);
    ASSERT_EQ(vexoOutcome.outputs.size(), 1u);
    EXPECT_NE(ReadFile(vexoOutcome.outputs[0]).find(Bytes("5\tA\0B - V\0w\tStart\tM\0m\t\t\r\n")), std::string::npos);
}

struct NumberCase {
    const char* timestamp;
    const char* duration;
    const char* unit;
    ConversionResult expected;
    const char* marks;  // the event rows of the file, "time kind" joined by blanks
};

TEST(HostileInputTest, HugeNumbersAndSignsInVexoTimes) {
    // How the numbers read is the reader's own table (DecimalNumber); here, what the times then do.
    const NumberCase cases[] = {
        {"18446744073709551615", "0", "ms", R::Converted, "18446744073709551615 Start 18446744073709551615 Stop"},
        // Times are unsigned 64-bit: a stop past the largest time wraps around, and comes first.
        {"18446744073709551615", "1", "ms", R::Converted, "0 Stop 18446744073709551615 Start"},
        {"5", "-1", "ms", R::Converted, "4 Stop 5 Start"},
        // A unit other than ms divides the start, not the duration.
        {"1000000", "250", "s", R::Converted, "1000 Start 1250 Stop"},
        {"18446744073709551615", "18446744073709551615", "", R::Converted,
         "18446744073709550 Stop 18446744073709551 Start"},
        {"18446744073709551616", "0", "ms", R::MalformedContent, ""},
        {"5", "99999999999999999999999999999", "ms", R::MalformedContent, ""},
        {"", "1", "ms", R::MalformedContent, ""},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.timestamp) + " / " + c.duration + " / unit \"" + c.unit + "\"");
        TempFolder folder;
        WriteFile(
            folder / "n.vexo",
            VexoExport("P\tR\tD\tT", {std::string(c.timestamp) + "\t" + c.duration + "\tAOI\tV\tA\tM\t\t"}, c.unit));
        const Outcome outcome = ConvertOnDisk(folder / "n.vexo", folder.Path());
        EXPECT_EQ(outcome.result, c.expected) << Describe(outcome);
        if (c.expected != ConversionResult::Converted) {
            EXPECT_FALSE(outcome.details.empty());
            continue;
        }
        ASSERT_EQ(outcome.outputs.size(), 1u);
        const std::string content = ReadFile(outcome.outputs[0]);
        std::string marks;
        for (std::size_t at = content.find("0\t\t\t\t\t\r\n") + 8; at < content.size();) {
            const std::size_t end = content.find("\r\n", at);
            const std::string line = content.substr(at, end - at);
            if (!marks.empty()) marks += ' ';
            marks.append(line, 0, line.find('\t'));
            marks += line.find("\tStart\t") != std::string::npos ? " Start" : " Stop";
            at = end + 2;
        }
        EXPECT_EQ(marks, c.marks);
    }
}

TEST(HostileInputTest, HugeAndSignedTsvTimestampsPassAsText) {
    TempFolder folder;
    const std::string huge = "-184467440737095516170000000000000000000";
    WriteFile(folder / "t.tsv", TsvExport(Twice("R1\t+1e999\tM\t0\t0", {"R1\t" + huge + "\tM\t1\t0"})));
    const Outcome outcome = ConvertOnDisk(folder / "t.tsv", folder.Path());
    ASSERT_EQ(outcome.result, ConversionResult::Converted) << Describe(outcome);
    ASSERT_EQ(outcome.outputs.size(), 1u);
    EXPECT_NE(ReadFile(outcome.outputs[0]).find(huge + "\tA\tStart\tM\t\t\r\n"), std::string::npos);
}

TEST(HostileInputTest, TsvHeaderWithAHundredThousandAoiColumns) {
    constexpr int kAois = 100'000;
    std::string header = "RecordingName\tRecordingTimestamp";
    std::string notHit = "R1\t1";
    std::string hit = "R1\t2";
    for (int i = 0; i < kAois; ++i) {
        header += "\tAOI[a" + std::to_string(i) + "]Hit";
        notHit += "\t0";
        hit += "\t1";
    }
    TempFolder folder;
    WriteFile(folder / "wide.tsv", TsvExport(Twice(notHit, {hit}), header));
    const Outcome outcome = ConvertOnDisk(folder / "wide.tsv", folder.Path());
    ASSERT_EQ(outcome.result, ConversionResult::Converted) << Describe(outcome);
    ASSERT_EQ(outcome.outputs.size(), 1u);
    const std::string content = ReadFile(outcome.outputs[0]);
    std::size_t starts = 0;
    std::size_t stops = 0;
    for (std::size_t at = content.find("\tStart\t"); at != std::string::npos; at = content.find("\tStart\t", at + 1))
        ++starts;
    for (std::size_t at = content.find("\tStop\t"); at != std::string::npos; at = content.find("\tStop\t", at + 1))
        ++stops;
    EXPECT_EQ(starts, static_cast<std::size_t>(kAois));
    EXPECT_EQ(stops, 0u);
    EXPECT_NE(content.find("2\ta99999\tStart\t\t\t\r\n"), std::string::npos);
}

// Wide rows followed by short ones: every AOI whose column a row no longer holds stops once, then the
// short rows cost only their own fields.
TEST(HostileInputTest, TsvWithThousandsOfAoiColumnsThenShortRows) {
    constexpr int kAois = 20000;
    std::string source = "RecordingName\tRecordingTimestamp";
    for (int aoi = 0; aoi < kAois; ++aoi) source += "\tAOI[" + std::to_string(aoi) + "]Hit";
    source += "\nR\t1";
    for (int aoi = 0; aoi < kAois; ++aoi) source += "\t1";
    source += "\n";
    // Every AOI stops on the first short row; the many after it change nothing.
    for (int row = 2; row < 100000; ++row) source += "R\t" + std::to_string(row) + "\n";

    const Outcome conversion = ConvertInMemory(Tsv(), source);
    ASSERT_EQ(conversion.result, ConversionResult::Converted);
    ASSERT_EQ(conversion.files.size(), 1u);
    const std::string& file = conversion.files.begin()->second;
    EXPECT_TRUE(file.starts_with(Opening("", "") + Stop("2", "0") + Stop("2", "1") + Stop("2", "10") +
                                 Stop("2", "100") + Stop("2", "1000") + Stop("2", "10000") + Stop("2", "10001")));
    EXPECT_TRUE(file.ends_with(Stop("2", "9999")));
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2 + kAois);
}

TEST(HostileInputTest, VexoWithAHundredThousandRepeatedTags) {
    constexpr int kRepeats = 100'000;
    const std::string recording =
        "[Recording]\nProjectName\tRecordingName\tRecordingDate\tRecordingStartTime\nP\tR\tD\tT\n\n";
    struct RepeatCase {
        const char* what;
        std::string before;
        std::string repeated;
        ConversionResult expected;
        std::size_t eventRows;
    };
    const RepeatCase cases[] = {
        // One AOI row, then saccade rows that are read and mapped but make no marks: the test is about
        // the tags, not the writes. The AOI row of the first section must survive the others.
        {"event sections",
         VexoPreamble() + recording + "[Event]\n" + std::string(kEventColumns) + "\n7\t1\tAOI\tV\tA\tM\t\t\n\n",
         "[Event]\n" + std::string(kEventColumns) + "\n7\t1\tEyeMovement\tSaccade\t\t\t\t\n\n", R::Converted, 2},
        {"column-information tables", VexoPreamble() + recording,
         "[EventColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n"
         "RecordingTimestamp\t\t\tms\t\t\t\n\n",
         R::Converted, 0},
        {"recording sections", VexoPreamble(), recording, R::Converted, 0},
        {"bare tags with nothing between", VexoPreamble(), "[Event]\n", R::MalformedContent, 0},
        {"header tags", "", "[VemoxArgentDataExport]\n", R::InvalidHeader, 0},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content = c.before;
        content.reserve(content.size() + c.repeated.size() * kRepeats);
        for (int i = 0; i < kRepeats; ++i) content += c.repeated;
        TempFolder folder;
        WriteFile(folder / "repeated.vexo", content);
        const Outcome outcome = ConvertOnDisk(folder / "repeated.vexo", folder.Path());
        EXPECT_EQ(outcome.result, c.expected) << Describe(outcome);
        if (c.expected != ConversionResult::Converted) {
            EXPECT_FALSE(outcome.details.empty());
            continue;
        }
        ASSERT_EQ(outcome.outputs.size(), 1u);
        const std::string output = ReadFile(outcome.outputs[0]);
        std::size_t lines = 0;
        for (std::size_t at = output.find("\r\n"); at != std::string::npos; at = output.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(lines, 2 + c.eventRows);
    }
}

// A source whose one line is `lineBytes` long, written in blocks so that the test holds it only once,
// while the converter reads it.
void WriteLongLineSource(const std::filesystem::path& path, const std::string& before, char fill,
                         std::uint64_t lineBytes) {
    std::ofstream out(path, std::ios::binary);
    out << before;
    const std::string block(std::size_t{1} << 20, fill);
    for (std::uint64_t left = lineBytes; left > 0;) {
        const std::size_t now = left < block.size() ? static_cast<std::size_t>(left) : block.size();
        out.write(block.data(), static_cast<std::streamsize>(now));
        left -= now;
    }
    ASSERT_TRUE(out.good());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

#if !defined(_WIN32)
// The address space the process has taken so far, from /proc (Linux); 0 where it cannot be told.
std::uint64_t AddressSpaceNow() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages)) return 0;
    return pages * 4096;
}
#endif

// What a conversion that must stay within memory ends with: its code, or kOutOfMemory when it ran out.
constexpr int kOutOfMemory = 99;

// Converts in a child process whose address space may grow by no more than `headroomBytes`, so that a
// converter that holds a long line (or copies it again and again) runs out instead of passing. Without
// fork or /proc (Windows) or under AddressSanitizer (which reserves terabytes of address space) it
// converts directly, and only the outcome is checked.
int ConvertWithinMemory(const std::filesystem::path& source, const std::filesystem::path& destination,
                        std::uint64_t headroomBytes) {
    const auto codeOf = [&] {
        const Outcome outcome = ConvertOnDisk(source, destination);
        if (!outcome.details.empty() && outcome.details[0].reason == "not enough memory to convert this file")
            return kOutOfMemory;
        return static_cast<int>(ToCode(outcome.result));
    };
#if !defined(_WIN32)
    if (!kUnderAddressSanitizer && AddressSpaceNow() > 0) {
        return RunInChild([&] {
            const std::uint64_t cap = AddressSpaceNow() + headroomBytes;
            const rlimit limit{cap, cap};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) return 100;
            return codeOf();
        });
    }
#endif
    (void)headroomBytes;
    return codeOf();
}

// Tests that move hundreds of megabytes: a few seconds each, also under Wine. The suite name marks them,
// so that a quick run can leave them out with --gtest_filter=-Heavy*.
class HeavyHostileInputTest : public ::testing::Test {};

constexpr std::uint64_t kLongLine = 200ull << 20;
// Room for the converter's threads (a stack and an allocation arena each), blocks in flight and what it
// keeps: far less than the line. A converter that held the line whole would run out.
constexpr std::uint64_t kHeadroom = 160ull << 20;

TEST_F(HeavyHostileInputTest, TwoHundredMegabyteLineWithoutLineBreak) {
    struct LongLineCase {
        const char* fileName;
        std::string before;
        char fill;
        ConversionResult expected;
        std::size_t outputs;
    };
    const LongLineCase cases[] = {
        // The whole file is one header line that names no dialect.
        {"line.tsv", "", 'x', R::NotRecognizable, 0},
        // A header with its dialect's name and then a 200 MB column: no AOI-hit column.
        {"header.tsv", "RecordingName\tRecordingTimestamp\t", 'x', R::NoAreaOfInterest, 0},
        // A data row of 200 MB whose AOI field is not "1": the conversion reads through it.
        {"row.tsv", TsvExport(Twice("R1\t1\tM\t0\t0", {"R1\t2\tM\t1\t0"})) + "R1\t3\tM\t0\t", '1', R::Converted, 1},
        // A recording name of 200 MB: no value of that column can be so long.
        {"name.tsv", TsvExport(Twice("R1\t1\tM\t0\t0", {"R1\t2\tM\t1\t0"})), 'R', R::MalformedContent, 1},
        {"line.vexo", "", 'x', R::InvalidHeader, 0},
        // A 200 MB line where a section tag belongs.
        {"body.vexo", VexoPreamble(), '[', R::MalformedContent, 0},
    };
    for (const LongLineCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        TempFolder folder;
        WriteLongLineSource(folder / c.fileName, c.before, c.fill, kLongLine);
        const auto destination = folder / "out";
        std::filesystem::create_directory(destination);
        EXPECT_EQ(ConvertWithinMemory(folder / c.fileName, destination, kHeadroom), ToCode(c.expected));
        EXPECT_EQ(ListFolder(destination).size(), c.outputs);
    }
}

// A column table of many columns costs about its own bytes: 300,000 event columns (some 10 MB of table
// and column line) convert within a headroom of twice that and the threads' share.
TEST_F(HeavyHostileInputTest, AWideColumnTableCostsAboutItsOwnBytes) {
    TempFolder folder;
    std::string ids;
    std::string table = "ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n";
    for (int column = 0; column < 300'000; ++column) {
        const std::string id = "EventColumn" + std::to_string(column);
        table.append(id).append("\tA column\tInteger\t\t\t\t\n");
        ids.append(ids.empty() ? "" : "\t").append(id);
    }
    WriteFile(folder / "wide.vexo", std::string(kVexoHeader) + InfoTable("Recording", kRecordingColumns) +
                                        RowSection("Recording", kRecordingColumns, {"P\tR\tD\tT"}) +
                                        "[EventColumnInfo]\n" + table + "\n[Event]\n" + ids + "\n\n");
    const auto destination = folder / "out";
    std::filesystem::create_directory(destination);
    EXPECT_EQ(ConvertWithinMemory(folder / "wide.vexo", destination, 2 * (table.size() + ids.size()) + (80ull << 20)),
              ToCode(R::Converted));
}

}  // namespace
}  // namespace vemox::test
