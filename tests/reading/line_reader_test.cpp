#include "reading/line_reader.h"
#include "tests/support/cut_short_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "reading/file_source.h"
#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"
#include "tests/support/test_names.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

constexpr std::size_t kBlock = FileSource::kBlockSize;

// The two sources a converter reads from; the reader must make the same lines of both.
enum class Kind { File, Memory };

std::string NameOf(const ::testing::TestParamInfo<Kind>& info) { return info.param == Kind::File ? "File" : "Memory"; }

// A reader over `bytes`, from a file (written to a temporary folder) or from memory.
class Reading {
public:
    Reading(Kind kind, std::string bytes, ConversionObserver& observer = NullObserver(),
            const CancelToken& cancel = NeverCancelled())
        : m_bytes(std::move(bytes)), m_context(observer, cancel) {
        if (kind == Kind::File) {
            WriteFile(m_folder / "in.txt", m_bytes);
            auto file = std::make_unique<FileSource>();
            EXPECT_TRUE(file->Open(m_folder / "in.txt"));
            m_source = std::move(file);
        } else {
            m_source = std::make_unique<MemorySource>(m_bytes);
        }
        m_reader = std::make_unique<LineReader>(*m_source, m_context);
    }

    LineReader& Reader() { return *m_reader; }
    const std::filesystem::path Path() const { return m_folder / "in.txt"; }
    const ConversionContext& Context() const { return m_context; }

private:
    TempFolder m_folder;
    std::string m_bytes;
    ConversionContext m_context;
    std::unique_ptr<ByteSource> m_source;
    std::unique_ptr<LineReader> m_reader;
};

// Every line the reader delivers until its first false.
Lines ReadAll(LineReader& reader) {
    Lines lines;
    std::string_view line;
    while (reader.ReadLine(line)) lines.emplace_back(line);
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadError(), "");
    return lines;
}

struct ReadCase {
    const char* what;
    std::string bytes;
    bool skipFound;  // what SkipToPrintable returns
    Lines skipped;   // the lines after SkipToPrintable
    Lines plain;     // the lines without it
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class LineReaderCaseTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LineReaderCaseTest, ReadsLines) {
    const ReadCase& c = GetParam();
    for (const Kind kind : {Kind::File, Kind::Memory}) {
        SCOPED_TRACE(kind == Kind::File ? "file" : "memory");
        Reading plain(kind, c.bytes);
        EXPECT_EQ(ReadAll(plain.Reader()), c.plain) << c.what;
        EXPECT_EQ(plain.Reader().LineNumber(), c.plain.size());

        Reading skipping(kind, c.bytes);
        EXPECT_EQ(skipping.Reader().SkipToPrintable(), c.skipFound) << c.what;
        EXPECT_EQ(skipping.Reader().AtEnd(), !c.skipFound) << c.what;
        EXPECT_EQ(ReadAll(skipping.Reader()), c.skipped) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, LineReaderCaseTest,
    ::testing::Values(ReadCase{"LF", "a\nb\n", true, {"a", "b"}, {"a", "b"}},
                      ReadCase{"CR LF", "a\r\nb\r\n", true, {"a", "b"}, {"a", "b"}},
                      ReadCase{"mixed, no final line end", "a\r\nb\nc", true, {"a", "b", "c"}, {"a", "b", "c"}},
                      ReadCase{"lone CR kept", "a\rb\r\n", true, {"a\rb"}, {"a\rb"}},
                      ReadCase{"CR before the end kept", "a\r\nb\r", true, {"a", "b\r"}, {"a", "b\r"}},
                      ReadCase{"only the CR next to LF goes", "a\r\r\n", true, {"a\r"}, {"a\r"}},
                      ReadCase{"empty lines", "a\n\n\r\nb", true, {"a", "", "", "b"}, {"a", "", "", "b"}},
                      ReadCase{"0x1A is ordinary", "a\x1A b\n\x1A\n", true, {"a\x1A b", "\x1A"}, {"a\x1A b", "\x1A"}},
                      ReadCase{"NUL is ordinary", "a\0b\nc"s, true, {"a\0b"s, "c"}, {"a\0b"s, "c"}}),
    NameFrom<&ReadCase::what>());

INSTANTIATE_TEST_SUITE_P(
    SkipToPrintable, LineReaderCaseTest,
    ::testing::Values(
        ReadCase{"printable first", "abc\n", true, {"abc"}, {"abc"}},
        ReadCase{"UTF-8 BOM",
                 "\xEF\xBB\xBF"
                 "abc\r\n",
                 true,
                 {"abc"},
                 {"\xEF\xBB\xBF"
                  "abc"}},
        ReadCase{"leading blanks kept", "  abc", true, {"  abc"}, {"  abc"}},
        ReadCase{"leading tabs, CR, LF and empty lines", "\t\r\n\n\r\t x\n", true, {" x"}, {"\t", "", "\r\t x"}},
        ReadCase{"UTF-16 BOM only", "\xFF\xFEh\0i\0\n\0"s, true, {"h\0i\0"s, "\0"s}, {"\xFF\xFEh\0i\0"s, "\0"s}},
        ReadCase{"DEL and high bytes", "\x7F\x80\xFF~", true, {"~"}, {"\x7F\x80\xFF~"}},
        ReadCase{"empty", "", false, {}, {}},
        ReadCase{"nothing printable", "\r\n\t\x01\x7F\xFF\n", false, {}, {"", "\t\x01\x7F\xFF"}}),
    NameFrom<&ReadCase::what>());

class LineReaderTest : public ::testing::TestWithParam<Kind> {};

// Empty lines that SkipToPrintable passes over still count, so line numbers point into the file.
TEST_P(LineReaderTest, LineNumbersCountSkippedLines) {
    Reading reading(GetParam(), "\xEF\xBB\xBF\r\n\n\t\r\nhead\nrow\n");
    LineReader& reader = reading.Reader();
    ASSERT_TRUE(reader.SkipToPrintable());
    EXPECT_EQ(reader.LineNumber(), 3u);
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "head");
    EXPECT_EQ(reader.LineNumber(), 4u);
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(reader.LineNumber(), 5u);
}

// The end of the data is reached only by a read that runs into it; reading on gives empty lines.
TEST_P(LineReaderTest, EndOfDataSemantics) {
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
    const EndCase cases[] = {
        {"a\nb\n", {{true, "a", false, 1}, {true, "b", false, 2}, {false, "", true, 2}, {false, "", true, 2}}},
        {"a\nb", {{true, "a", false, 1}, {true, "b", true, 2}, {false, "", true, 2}}},
        {"\n", {{true, "", false, 1}, {false, "", true, 1}}},
        {"", {{false, "", true, 0}, {false, "", true, 0}}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        Reading reading(GetParam(), c.bytes);
        LineReader& reader = reading.Reader();
        EXPECT_FALSE(reader.AtEnd());
        for (const Step& step : c.steps) {
            std::string_view line = "stale";
            EXPECT_EQ(reader.ReadLine(line), step.read);
            EXPECT_EQ(line, step.line);
            EXPECT_EQ(reader.AtEnd(), step.atEnd);
            EXPECT_EQ(reader.LineNumber(), step.lineNumber);
        }
    }
}

// Lines longer than a block, and a CR LF whose CR is the last byte of a block (and one later).
TEST_P(LineReaderTest, LongLinesAndLineEndsAcrossBlocks) {
    for (const std::size_t crAt : {kBlock - 1, kBlock, 2 * kBlock - 1, 2 * kBlock, 3 * kBlock - 1, 4 * kBlock + 7}) {
        SCOPED_TRACE(crAt);
        const std::string longLine(crAt - 6, 'x');
        std::string bytes = "head\r\n" + longLine + "\r\ntail\r\n";
        ASSERT_EQ(bytes[crAt], '\r');

        RecordingObserver observer;
        Reading reading(GetParam(), bytes, observer);
        LineReader& reader = reading.Reader();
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
        EXPECT_EQ(reader.ReadError(), "");

        // Progress: once per block at most, rising, ending at the whole file.
        ASSERT_FALSE(observer.progress.empty());
        EXPECT_LE(observer.progress.size(), bytes.size() / kBlock + 1);
        for (std::size_t i = 1; i < observer.progress.size(); ++i)
            EXPECT_GT(observer.progress[i].first, observer.progress[i - 1].first);
        EXPECT_EQ(observer.progress.back(), std::make_pair(std::uint64_t{bytes.size()}, std::uint64_t{bytes.size()}));
    }
}

// Many short lines over several blocks: no CR survives at any block boundary.
TEST_P(LineReaderTest, ManyLinesOverSeveralBlocks) {
    std::string bytes;
    std::size_t count = 0;
    while (bytes.size() < 3 * kBlock) bytes += "row " + std::to_string(count++) + "\r\n";

    Reading reading(GetParam(), bytes);
    LineReader& reader = reading.Reader();
    std::string_view line;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(reader.ReadLine(line));
        ASSERT_EQ(line, "row " + std::to_string(i));
    }
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(reader.LineNumber(), count);
}

// What a line part says may be read from its start is the source's own bytes from there on: the line,
// its line end and the lines after it, as far as they are at hand (a last line without LF included).
TEST_P(LineReaderTest, WhatMayBeReadAfterALineIsTheSourceFromThere) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < 2 * kBlock + 100; ++i)
        bytes += std::string(i % 131, static_cast<char>('a' + i % 26)) + (i % 3 == 0 ? "\r\n" : "\n");
    bytes += "last";
    Reading reading(GetParam(), bytes);
    LineReader& reader = reading.Reader();
    std::size_t lineStart = 0;
    LinePart part;
    while (reader.ReadLinePart(part)) {
        ASSERT_TRUE(part.first && part.last);
        ASSERT_GE(part.readable, part.bytes.size());
        ASSERT_EQ(std::string_view(part.bytes.data(), part.readable),
                  std::string_view(bytes).substr(lineStart, part.readable))
            << "line " << reader.LineNumber();
        lineStart = bytes.find('\n', lineStart);
        lineStart = lineStart == std::string::npos ? bytes.size() : lineStart + 1;
    }
    EXPECT_EQ(lineStart, bytes.size());
}

// SkipToBlankLine reads exactly what a loop of ReadLine up to the first blank line reads: the same
// count of lines that are not blank, line number, end state and next line.
TEST_P(LineReaderTest, SkipsToTheBlankLineAsReadingLineByLineWould) {
    const auto isBlank = [](std::string_view line) {
        return line.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
    };
    std::string large;
    while (large.size() < (FileSource::kBlocksWithoutThread + 3) * kBlock) large += "1\t2\t3.5\r\n";
    const std::vector<std::string> sources = {
        "",
        "a\r\nb\r\n",
        "a\r\nb\r\n\r\nnext\r\n",
        "a\nb",
        "a\n\n",
        " x\n\ty\n \t\v\f\r\nnext",
        "a\n   \n",
        "\x80\n\x1A\n\n",
        "a\rb\n\r\r\n",
        large + "\r\nafter\r\n",
        large + "last",
        large,
        // Lines that begin with white space but are not blank, deep in a source read ahead and counted
        // block by block; a blank line of blanks and tabs; a line longer than a block.
        large + " x\r\n\ty\n" + large + "z" + std::string(kBlock + 9, 'w') + "\n \t \r\nafter",
        large + std::string(3 * kBlock, 'w'),
    };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        Reading byLineReading(GetParam(), sources[i]);
        Reading skippingReading(GetParam(), sources[i]);
        LineReader& byLine = byLineReading.Reader();
        LineReader& skipping = skippingReading.Reader();
        std::uint64_t expected = 0;
        std::string_view line;
        while (!byLine.AtEnd()) {
            byLine.ReadLine(line);
            if (isBlank(line)) break;
            ++expected;
        }
        EXPECT_EQ(skipping.SkipToBlankLine(), expected);
        EXPECT_EQ(skipping.LineNumber(), byLine.LineNumber());
        EXPECT_EQ(skipping.AtEnd(), byLine.AtEnd());
        std::string_view next;
        EXPECT_EQ(skipping.ReadLine(next), byLine.ReadLine(line));
        EXPECT_EQ(next, line);
    }
}

// A source large enough to be read ahead on a thread: short lines, lines longer than the room kept in
// front of each block, a line longer than a block, and a run of empty lines too dense for a block's
// line index, all as written, in order, with the progress rising once per block; the same with the
// line ends indexed by the reading thread and without.
TEST_P(LineReaderTest, ReadsALargeSourceAheadLineForLine) {
    Lines written;
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < (FileSource::kBlocksWithoutThread + 5) * kBlock; ++i) {
        std::string line = "row " + std::to_string(i);
        if (i % 1000 == 999) line += std::string(100000 + i, 'w');  // longer than the room in front of a block
        if (i == 20000) line += std::string(kBlock + 5, 'b');
        if ((i > 30000 && i < 130000) || i % 7 == 3) line.clear();
        bytes += line + (i % 3 == 0 ? "\n" : "\r\n");
        written.push_back(std::move(line));
    }

    for (const bool indexed : {false, true}) {
        RecordingObserver observer;
        Reading reading(GetParam(), bytes, observer);
        LineReader& reader = reading.Reader();
        if (indexed) reader.IndexLines();
        EXPECT_EQ(ReadAll(reader), written);
        EXPECT_EQ(reader.LineNumber(), written.size());
        ASSERT_FALSE(observer.progress.empty());
        EXPECT_LE(observer.progress.size(), bytes.size() / kBlock + 1);
        for (std::size_t i = 1; i < observer.progress.size(); ++i)
            EXPECT_GT(observer.progress[i].first, observer.progress[i - 1].first);
        EXPECT_EQ(observer.progress.back(), std::make_pair(std::uint64_t{bytes.size()}, std::uint64_t{bytes.size()}));
    }
}

// A reader given up halfway through a large source stops its reading ahead and goes.
TEST_P(LineReaderTest, StopsReadingAheadWhenGivenUp) {
    std::string bytes;
    while (bytes.size() < (FileSource::kBlocksWithoutThread + 8) * kBlock) bytes += "a row of text\n";
    for (int round = 0; round < 20; ++round) {
        Reading reading(GetParam(), bytes);
        std::string_view line;
        for (int i = 0; i < round * 1000; ++i) ASSERT_TRUE(reading.Reader().ReadLine(line));
    }
}

// A file that shrinks while it is read ends the data early, and the reader says so.
TEST(LineReaderFileTest, AFileCutShortWhileReadingIsAReadFailure) {
    std::string bytes;
    while (bytes.size() < 3 * kBlock) bytes += "a row of text\n";
    Reading reading(Kind::File, bytes);
    LineReader& reader = reading.Reader();
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    std::filesystem::resize_file(reading.Path(), kBlock);
    while (reader.ReadLine(line)) {
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadError(), "the file became shorter while it was being read");
}

// A line that the data ends inside because a read failed was cut short: it is no line of the source.
TEST(LineReaderFileTest, ALineCutShortByAReadFailureIsNoLine) {
    const std::string bytes = "a\nb\npartial row\n";
    CutShortSource source(bytes, bytes.find("row"));
    ConversionContext context;
    LineReader reader(source, context);
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(reader.LineNumber(), 2u);
    EXPECT_EQ(reader.ReadError(), "the disk went away");

    CutShortSource counted(bytes, bytes.find("row"));
    LineReader counter(counted, context);
    EXPECT_EQ(counter.SkipToBlankLine(), 2u);
}

// Folders, missing files and (on POSIX) pipes and devices are refused at once; a pipe without a writer
// must not block the open.
TEST(LineReaderFileTest, WhatCannotBeReadAsAFileFailsToOpen) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub.tsv");
    std::vector<std::filesystem::path> sources = {folder / "sub.tsv", folder / "missing.tsv"};
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((folder / "pipe.tsv").c_str(), 0600), 0);
    sources.insert(sources.end(), {folder / "pipe.tsv", "/dev/null"});
#endif
    for (const std::filesystem::path& source : sources) {
        SCOPED_TRACE(source.string());
        FileSource file;
        EXPECT_FALSE(file.Open(source));
        EXPECT_FALSE(file.OpenError().empty());
        ConversionContext context;
        LineReader reader(file, context);
        EXPECT_FALSE(reader.SkipToPrintable());
        std::string_view line;
        EXPECT_FALSE(reader.ReadLine(line));
        EXPECT_TRUE(reader.AtEnd());
    }
}

// A source path with accented and CJK letters opens on every platform.
TEST(LineReaderFileTest, OpensNonAsciiPaths) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "Données-観察");
    WriteFile(folder / "Données-観察/enregistrement é.tsv", "\xEF\xBB\xBFhead\r\nrow\r\n");
    FileSource file;
    ASSERT_TRUE(file.Open(folder / "Données-観察/enregistrement é.tsv"));
    ConversionContext context;
    LineReader reader(file, context);
    EXPECT_TRUE(reader.SkipToPrintable());
    EXPECT_EQ(ReadAll(reader), (Lines{"head", "row"}));
}

// A cancel is seen before the next block: the data ends there, the unfinished line is dropped, and the
// reader and its context say that it was cancelled rather than read to the end.
TEST_P(LineReaderTest, ACancelEndsTheDataWithinOneBlock) {
    std::string bytes;
    while (bytes.size() < 6 * kBlock) bytes += "a row of text\n";
    CancelToken cancel;
    RecordingObserver observer;
    observer.onProgress = [&](std::uint64_t bytesRead, std::uint64_t) {
        if (bytesRead >= 2 * kBlock) cancel.Cancel();
    };
    Reading reading(GetParam(), bytes, observer, cancel);
    LineReader& reader = reading.Reader();
    std::string_view line;
    std::uint64_t lines = 0;
    while (reader.ReadLine(line)) {
        EXPECT_EQ(line, "a row of text");
        ++lines;
    }
    EXPECT_TRUE(reader.Interrupted());
    EXPECT_TRUE(reading.Context().WasCancelled());
    EXPECT_EQ(reader.ReadError(), "");
    EXPECT_EQ(observer.progress.back().first, 2 * kBlock);
    EXPECT_EQ(lines, 2 * kBlock / 14);
}

INSTANTIATE_TEST_SUITE_P(BothSources, LineReaderTest, ::testing::Values(Kind::File, Kind::Memory), NameOf);

}  // namespace
}  // namespace vemox::test
