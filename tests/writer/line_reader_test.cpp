/*
 * Tests the line reader on files in a temporary folder. They check how it splits lines and drops
 * only a CR right before an LF, and how SkipToPrintable moves past leading unprintable bytes while
 * still counting lines. Further tests cover when the end of data is reported, lines and CR LF
 * pairs that cross read blocks, progress reports, a file shrinking mid-read, sources that are not
 * regular files, and non-ASCII paths.
 */
#include "writer/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"
#include "tests/support/test_names.h"

namespace {

using namespace std::string_literals;
using testing_support::RecordingObserver;
using testing_support::TempFolder;
using testing_support::WriteFile;
using Lines = std::vector<std::string>;

// Every line the reader delivers until its first false.
Lines ReadAll(LineReader& reader) {
    Lines lines;
    std::string_view line;
    while (reader.ReadLine(line)) lines.emplace_back(line);
    // Once ReadLine returns false it leaves the line empty, and every file here is read to its end
    // without a read failure.
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.ReadFailed());
    return lines;
}

// Each case is read twice from the same file, once as it is and once after SkipToPrintable, so it
// lists both results.
struct ReadCase {
    const char* what;
    std::string bytes;
    bool skipFound;   // what SkipToPrintable returns
    Lines skipped;    // the lines after SkipToPrintable
    Lines plain;      // the lines without it
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class LineReaderCaseTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LineReaderCaseTest, ReadsLines) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    WriteFile(folder / "in.txt", c.bytes);

    LineReader plain;
    ASSERT_TRUE(plain.Open(folder / "in.txt"));
    EXPECT_EQ(ReadAll(plain), c.plain) << c.what;
    // Without skipping, the line number equals the count of lines delivered: 2 for "a\nb\n", 4 for
    // "a\n\n\r\nb".
    EXPECT_EQ(plain.LineNumber(), c.plain.size());

    LineReader skipping;
    ASSERT_TRUE(skipping.Open(folder / "in.txt"));
    EXPECT_EQ(SkipToPrintable(skipping), c.skipFound) << c.what;
    // SkipToPrintable leaves the reader at its end exactly when it found nothing printable, as
    // with the empty file.
    EXPECT_EQ(skipping.AtEnd(), !c.skipFound) << c.what;
    EXPECT_EQ(ReadAll(skipping), c.skipped) << c.what;
}

// Only a CR directly before an LF is dropped: "a\r\r\n" gives "a\r", a CR at the file's end with
// no LF stays, and a lone CR inside a line is kept. A last line with no line end is still
// delivered.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineReaderCaseTest,
    ::testing::Values(
        ReadCase{"LF", "a\nb\n", true, {"a", "b"}, {"a", "b"}},
        ReadCase{"CR LF", "a\r\nb\r\n", true, {"a", "b"}, {"a", "b"}},
        ReadCase{"mixed, no final line end", "a\r\nb\nc", true, {"a", "b", "c"}, {"a", "b", "c"}},
        ReadCase{"lone CR kept", "a\rb\r\n", true, {"a\rb"}, {"a\rb"}},
        ReadCase{"CR before the end kept", "a\r\nb\r", true, {"a", "b\r"}, {"a", "b\r"}},
        ReadCase{"only the CR next to LF goes", "a\r\r\n", true, {"a\r"}, {"a\r"}},
        ReadCase{"empty lines", "a\n\n\r\nb", true, {"a", "", "", "b"}, {"a", "", "", "b"}},
        ReadCase{"0x1A is ordinary", "a\x1A b\n\x1A\n", true, {"a\x1A b", "\x1A"}, {"a\x1A b", "\x1A"}},
        ReadCase{"NUL is ordinary", "a\0b\nc"s, true, {"a\0b"s, "c"}, {"a\0b"s, "c"}}),
    testing_support::NameFrom<&ReadCase::what>());

// SkipToPrintable passes over tabs, CR, LF, control bytes, DEL and high bytes, stopping at a space
// or visible character, and drops the skipped part of that line. So "\t\r\n\n\r\t x\n" yields only
// " x", while the plain read gives "\t", "" and "\r\t x". In the two-byte case skipping stops at
// "h", so the NULs after it stay.
INSTANTIATE_TEST_SUITE_P(
    SkipToPrintable, LineReaderCaseTest,
    ::testing::Values(
        ReadCase{"printable first", "abc\n", true, {"abc"}, {"abc"}},
        ReadCase{"UTF-8 BOM", "\xEF\xBB\xBF" "abc\r\n", true, {"abc"}, {"\xEF\xBB\xBF" "abc"}},
        ReadCase{"leading blanks kept", "  abc", true, {"  abc"}, {"  abc"}},
        ReadCase{"leading tabs, CR, LF and empty lines", "\t\r\n\n\r\t x\n", true, {" x"}, {"\t", "", "\r\t x"}},
        ReadCase{"UTF-16 BOM only", "\xFF\xFEh\0i\0\n\0"s, true, {"h\0i\0"s, "\0"s}, {"\xFF\xFEh\0i\0"s, "\0"s}},
        ReadCase{"DEL and high bytes", "\x7F\x80\xFF~", true, {"~"}, {"\x7F\x80\xFF~"}},
        ReadCase{"empty", "", false, {}, {}},
        ReadCase{"nothing printable", "\r\n\t\x01\x7F\xFF\n", false, {}, {"", "\t\x01\x7F\xFF"}}),
    testing_support::NameFrom<&ReadCase::what>());

// Empty lines that SkipToPrintable passes over still count, so line numbers point into the file.
TEST(LineReaderTest, LineNumbersCountSkippedLines) {
    TempFolder folder;
    WriteFile(folder / "in.txt", "\xEF\xBB\xBF\r\n\n\t\r\nhead\nrow\n");
    LineReader reader;
    ASSERT_TRUE(reader.Open(folder / "in.txt"));
    ASSERT_TRUE(SkipToPrintable(reader));
    // The BOM line, the empty line and the tab line were passed over, so the count is 3 before
    // "head" and 4 after it.
    EXPECT_EQ(reader.LineNumber(), 3u);
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "head");
    EXPECT_EQ(reader.LineNumber(), 4u);
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(reader.LineNumber(), 5u);
}

// The end of the data is reached only by a read that runs into it; reading on gives empty lines.
TEST(LineReaderTest, EndOfDataSemantics) {
    struct Step {
        bool read;
        const char* line;
        bool atEnd;
        std::uint64_t lineNumber;
    };
    struct EndCase {
        const char* bytes;
        std::vector<Step> steps;
    };
    // AtEnd turns true on the read that reaches the end: with a final LF that takes a further,
    // failing read, and without one it is the read of "b" itself; an empty file gives no line and
    // line number 0.
    const EndCase cases[] = {
        {"a\nb\n", {{true, "a", false, 1}, {true, "b", false, 2}, {false, "", true, 2}, {false, "", true, 2}}},
        {"a\nb", {{true, "a", false, 1}, {true, "b", true, 2}, {false, "", true, 2}}},
        {"\n", {{true, "", false, 1}, {false, "", true, 1}}},
        {"", {{false, "", true, 0}, {false, "", true, 0}}},
    };
    TempFolder folder;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteFile(folder / "in.txt", c.bytes);
        LineReader reader;
        ASSERT_TRUE(reader.Open(folder / "in.txt"));
        // A freshly opened reader is not at its end, even for an empty file.
        EXPECT_FALSE(reader.AtEnd());
        for (const Step& step : c.steps) {
            // Starting from "stale" shows that a failing ReadLine empties the line rather than
            // leaving it.
            std::string_view line = "stale";
            EXPECT_EQ(reader.ReadLine(line), step.read);
            EXPECT_EQ(line, step.line);
            EXPECT_EQ(reader.AtEnd(), step.atEnd);
            EXPECT_EQ(reader.LineNumber(), step.lineNumber);
        }
    }
}

// Lines longer than a block, and a CR LF whose CR is the last byte of a block (and one later).
TEST(LineReaderTest, LongLinesAndLineEndsAcrossBlocks) {
    // The positions put the CR at the last byte of a block, at the first byte of the next, and
    // inside a later block.
    constexpr std::size_t kBlock = LineReader::kBlockSize;
    TempFolder folder;
    for (const std::size_t crAt : {kBlock - 1, kBlock, 2 * kBlock - 1, 2 * kBlock, 3 * kBlock - 1, 4 * kBlock + 7}) {
        SCOPED_TRACE(crAt);
        // After the 6 bytes of "head\r\n" the line is crAt - 6 bytes long, so its CR lands at
        // index crAt; with crAt = kBlock - 1 the CR ends the first block and its LF starts the
        // second.
        const std::string longLine(crAt - 6, 'x');
        std::string bytes = "head\r\n" + longLine + "\r\ntail\r\n";
        ASSERT_EQ(bytes[crAt], '\r');
        WriteFile(folder / "big.txt", bytes);

        RecordingObserver observer;
        LineReader reader(observer);
        ASSERT_TRUE(reader.Open(folder / "big.txt"));
        std::string_view line;
        ASSERT_TRUE(reader.ReadLine(line));
        EXPECT_EQ(line, "head");
        ASSERT_TRUE(reader.ReadLine(line));
        EXPECT_EQ(line.size(), longLine.size());
        EXPECT_EQ(line.find_first_not_of('x'), std::string_view::npos);
        ASSERT_TRUE(reader.ReadLine(line));
        EXPECT_EQ(line, "tail");
        EXPECT_FALSE(reader.ReadLine(line));
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_FALSE(reader.ReadFailed());
        EXPECT_EQ(reader.BytesRead(), bytes.size());
        EXPECT_EQ(reader.SizeAtOpen(), bytes.size());

        // Progress: once per block at most, rising, ending at the whole file.
        ASSERT_FALSE(observer.progress.empty());
        // At most one report per block: a file of just over two blocks allows three.
        EXPECT_LE(observer.progress.size(), bytes.size() / kBlock + 1);
        for (std::size_t i = 1; i < observer.progress.size(); ++i)
            EXPECT_GT(observer.progress[i].first, observer.progress[i - 1].first);
        // The last report gives bytes read and total both as the whole file size.
        EXPECT_EQ(observer.progress.back(), std::make_pair(std::uint64_t{bytes.size()}, std::uint64_t{bytes.size()}));
    }
}

// Many short lines over several blocks: no CR survives at any block boundary.
TEST(LineReaderTest, ManyLinesOverSeveralBlocks) {
    TempFolder folder;
    std::string bytes;
    // The growing counter widens the lines, shifting where each CR LF falls against the block
    // edges.
    std::size_t count = 0;
    while (bytes.size() < 3 * LineReader::kBlockSize) bytes += "row " + std::to_string(count++) + "\r\n";
    WriteFile(folder / "rows.txt", bytes);

    LineReader reader;
    ASSERT_TRUE(reader.Open(folder / "rows.txt"));
    std::string_view line;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(reader.ReadLine(line));
        ASSERT_EQ(line, "row " + std::to_string(i));
    }
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(reader.LineNumber(), count);
}

// A file that shrinks while it is read ends the data early, and the reader says so.
TEST(LineReaderTest, AFileCutShortWhileReadingIsAReadFailure) {
    TempFolder folder;
    std::string bytes;
    while (bytes.size() < 3 * LineReader::kBlockSize) bytes += "a row of text\n";
    WriteFile(folder / "in.txt", bytes);
    LineReader reader;
    ASSERT_TRUE(reader.Open(folder / "in.txt"));
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    // The file is cut to one block after the first line was read, while the reader saw three
    // blocks at Open.
    std::filesystem::resize_file(folder / "in.txt", LineReader::kBlockSize);
    while (reader.ReadLine(line)) {
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.ReadFailed());
    // Reading stops at the shorter end, and ReadFailed reports the loss because fewer bytes came
    // than the size seen at Open.
    EXPECT_LT(reader.BytesRead(), reader.SizeAtOpen());
}

// Folders, missing files and (on POSIX) pipes and devices are refused at once; a pipe without a writer
// must not block the open.
TEST(LineReaderTest, WhatCannotBeReadAsAFileFailsToOpen) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub.tsv");
    std::vector<std::filesystem::path> sources = {folder / "sub.tsv", folder / "missing.tsv"};
#ifndef _WIN32
    // A FIFO with no writer: a blocking open for reading would wait for a writer, so the test
    // hangs unless Open refuses it first; /dev/null is a device.
    ASSERT_EQ(::mkfifo((folder / "pipe.tsv").c_str(), 0600), 0);
    sources.insert(sources.end(), {folder / "pipe.tsv", "/dev/null"});
#endif
    for (const std::filesystem::path& source : sources) {
        SCOPED_TRACE(source.string());
        LineReader reader;
        // After a refused open the reader holds an error text and acts as one at its end, with
        // nothing to skip to and no line.
        EXPECT_FALSE(reader.Open(source));
        EXPECT_FALSE(reader.LastError().empty());
        EXPECT_FALSE(SkipToPrintable(reader));
        std::string_view line;
        EXPECT_FALSE(reader.ReadLine(line));
        EXPECT_TRUE(reader.AtEnd());
    }
}

// A source path with accented and CJK letters opens on every platform.
TEST(LineReaderTest, OpensNonAsciiPaths) {
    TempFolder folder;
    // The folder and file names hold accented and CJK letters, and the file starts with a BOM that
    // SkipToPrintable passes over.
    std::filesystem::create_directory(folder / "Données-観察");
    WriteFile(folder / "Données-観察/enregistrement é.tsv", "\xEF\xBB\xBFhead\r\nrow\r\n");
    LineReader reader;
    ASSERT_TRUE(reader.Open(folder / "Données-観察/enregistrement é.tsv"));
    EXPECT_TRUE(SkipToPrintable(reader));
    EXPECT_EQ(ReadAll(reader), (Lines{"head", "row"}));
}

}  // namespace
