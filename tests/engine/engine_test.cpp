// The engine on its own: both formats from a file and from memory alike, a cancel that stops a
// conversion within one block and takes away exactly its files, and the one place where an unforeseen
// failure becomes a code.

#include "vemox/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/convert_source.h"
#include "engine/extension_rule.h"
#include "reading/file_source.h"
#include "tests/support/conversions.h"
#include "tests/support/exports.h"
#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"
#include "tests/support/write_counting_destination.h"

namespace vemox::test {
namespace {

constexpr std::uint64_t kBlock = FileSource::kBlockSize;

// Every example export, good and broken, gives the same code, details and files from a file as from
// memory.
TEST(EngineTest, AFileAndTheSameBytesInMemoryConvertAlike) {
    std::size_t examples = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VEMOX_EXAMPLES_DIR)) {
        const ExportFormat* format = ExportFormatOf(entry.path());
        if (!entry.is_regular_file() || !format) continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++examples;
        MemoryDestination fromFile;
        RecordingObserver fileObserver;
        const ConversionOutcome fileOutcome = ConvertFile(*format, entry.path(), fromFile, fileObserver);
        MemoryDestination fromMemory;
        RecordingObserver memoryObserver;
        const std::string bytes = ReadFile(entry.path());
        const ConversionOutcome memoryOutcome = ConvertBytes(*format, bytes, fromMemory, memoryObserver);

        EXPECT_EQ(fileOutcome.result, memoryOutcome.result);
        EXPECT_EQ(fileOutcome.failure, memoryOutcome.failure);
        EXPECT_EQ(fileOutcome.outputs, memoryOutcome.outputs);
        EXPECT_EQ(fromFile.Files(), fromMemory.Files());
        // The files reported while it ran are the ones the outcome lists.
        EXPECT_EQ(fileObserver.outputs,
                  std::vector<std::filesystem::path>(fileOutcome.outputs.begin(), fileOutcome.outputs.end()));
    }
    EXPECT_GE(examples, 6u);
}

// ---- Cancel ------------------------------------------------------------------------------------------

// A ".tsv" of many recordings: files are created all the way through.
std::string ManyRecordingsTsv(std::uint64_t bytes) {
    std::string text = std::string(kTsvHeader) + "\n";
    for (int row = 0; text.size() < bytes; ++row) {
        // Appended piece by piece: a chain of + here trips a false restrict warning of mingw's g++ 12.
        text.append("R").append(std::to_string(row / 5000)).append("\t").append(std::to_string(row));
        text.append(row % 2 ? "\tM\t1\t0\n" : "\tM\t0\t0\n");
    }
    return text;
}

// A ".vexo" whose "[Data]" rows make it large; its one file is created only after all of them.
std::string LargeVexo(std::uint64_t bytes) {
    std::string text =
        ExportWithEvents({"10\t5\tAOI\tVisit\tLogo\tShelf.jpg\t\t"}) + InfoTable("Data", "A\tB") + "[Data]\nA\tB\n";
    while (text.size() < bytes) text += "1.25\t2.5\n";
    return text;
}

struct CancelCase {
    const char* what;
    ExportFormat format;
    std::string (*make)(std::uint64_t);
    bool fromFile;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.what; }

class CancelTest : public ::testing::TestWithParam<CancelCase> {};

// Cancelled once two blocks have been read: the conversion stops before it takes a third, says
// Cancelled (no failure detail, no code of the file), and leaves no file of its own behind while a file
// that was there stays.
TEST_P(CancelTest, StopsWithinOneBlockAndRemovesItsOwnFiles) {
    const CancelCase& c = GetParam();
    const std::string bytes = c.make(8 * kBlock);
    MemoryDestination destination;
    destination.Add("Zelvan- R0.txt", "someone else's");
    CancelToken cancel;
    RecordingObserver observer;
    observer.onProgress = [&](std::uint64_t bytesRead, std::uint64_t) {
        if (bytesRead >= 2 * kBlock) cancel.Cancel();
    };

    ConversionOutcome outcome;
    if (c.fromFile) {
        TempFolder folder;
        WriteFile(folder / "big.export", bytes);
        outcome = ConvertFile(c.format, folder / "big.export", destination, observer, cancel);
    } else {
        outcome = ConvertBytes(c.format, bytes, destination, observer, cancel);
    }

    EXPECT_EQ(outcome.result, ConversionResult::Cancelled);
    EXPECT_FALSE(outcome.failure);
    EXPECT_TRUE(outcome.outputs.empty());
    EXPECT_EQ(observer.progress.back().first, 2 * kBlock);
    EXPECT_EQ(destination.Files(), (std::map<std::string, std::string>{{"Zelvan- R0.txt", "someone else's"}}));
    if (c.format == Tsv()) {
        EXPECT_FALSE(destination.CreatedNames().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelTest,
                         ::testing::Values(CancelCase{"TsvFromMemory", Tsv(), ManyRecordingsTsv, false},
                                           CancelCase{"TsvFromAFile", Tsv(), ManyRecordingsTsv, true},
                                           CancelCase{"VexoFromMemory", Vexo(), LargeVexo, false},
                                           CancelCase{"VexoFromAFile", Vexo(), LargeVexo, true}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.what); });

// A ".vexo" is read whole before its marks are written; a cancel while they are written stops that too,
// after a few thousand lines at most, and its file goes.
TEST(CancelTest, AVexoStopsWhileItWritesItsMarks) {
    std::vector<std::string> events;
    for (int i = 0; i < 100'000; ++i) events.push_back(std::to_string(i) + "\t5\tAOI\tVisit\tLogo\tShelf.jpg\t\t");
    const std::string bytes = ExportWithEvents(events);
    WriteCountingDestination destination;
    CancelToken cancel;
    RecordingObserver observer;
    observer.onOutputCreated = [&](const std::filesystem::path&) { cancel.Cancel(); };

    EXPECT_EQ(ConvertBytes(Vexo(), bytes, destination, observer, cancel).result, ConversionResult::Cancelled);
    EXPECT_EQ(observer.outputs.size(), 1u);
    EXPECT_TRUE(destination.memory.Files().empty());
    EXPECT_LE(destination.writes, 2u + 4096u);
}

// ---- The one catcher ---------------------------------------------------------------------------------

// A destination that throws when a file is to be created.
class ThrowingDestination final : public Destination {
public:
    explicit ThrowingDestination(bool outOfMemory) : m_outOfMemory(outOfMemory) {}
    Creation Create(std::string_view) override {
        if (m_outOfMemory) throw std::bad_alloc();
        throw std::runtime_error("the destination broke down");
    }
    std::filesystem::path PathOf(std::string_view name) const override { return std::filesystem::path(name); }
    bool Remove(std::string_view) override { return false; }

private:
    bool m_outOfMemory;
};

// Whatever throws inside a conversion, the caller gets MalformedContent with a detail that says what
// happened and on which line the reader stood; no exception reaches it.
TEST(EngineTest, AnExceptionBecomesACodeWithADetail) {
    const std::string tsv = TsvExport({"R1\t1\tM\t0\t0", "R1\t2\tM\t1\t0"});
    const std::string vexo = ExportWithEvents({"10\t5\tAOI\tVisit\tLogo\tShelf.jpg\t\t"});
    for (const bool outOfMemory : {false, true}) {
        for (const auto& [format, bytes] : {std::pair{Tsv(), tsv}, std::pair{Vexo(), vexo}}) {
            ThrowingDestination destination(outOfMemory);
            RecordingObserver observer;
            const ConversionOutcome outcome = ConvertBytes(format, bytes, destination, observer);
            EXPECT_EQ(outcome.result, ConversionResult::MalformedContent);
            ASSERT_TRUE(outcome.failure);
            EXPECT_EQ(outcome.failure->reason,
                      outOfMemory ? "not enough memory to convert this file" : "the destination broke down");
            // The tsv creates its file at its first row (line 2); the vexo after reading its last line (28).
            EXPECT_EQ(outcome.failure->line, format == Tsv() ? 2u : 28u);
        }
    }
}

// A source whose memory runs out when the reader takes the byte at `at`: one byte a block, so that it
// happens while that byte's line is read.
class ExhaustedSource final : public ByteSource {
public:
    ExhaustedSource(std::string_view bytes, std::size_t at) : m_memory(bytes, 1), m_at(at), m_size(bytes.size()) {}
    std::uint64_t Size() const override { return m_size; }
    bool Take(SourceBlock& block) override {
        if (m_taken++ == m_at) throw std::bad_alloc();
        return m_memory.Take(block);
    }
    void CountLines() override { m_memory.CountLines(); }
    std::string ReadError() const override { return {}; }

private:
    MemorySource m_memory;
    std::size_t m_at;
    std::size_t m_size;
    std::size_t m_taken = 0;
};

// A failure caught anywhere names the line that was being read: the first line, a middle one, and the
// last one, which has no line break.
TEST(EngineTest, ACaughtFailureNamesTheLineItHappenedOn) {
    const std::string tsv = "RecordingName\tRecordingTimestamp\tAOI[A]Hit\nR\t1\t0\nR\t2\t1\nR\t3\t0";
    std::string vexo = ExportWithEvents({"10\t5\tAOI\tVisit\tLogo\tShelf.jpg\t\t"});
    vexo.resize(vexo.find_last_not_of('\n') + 1);
    for (const auto& [format, bytes] : {std::pair{Tsv(), tsv}, std::pair{Vexo(), vexo}}) {
        const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        const std::size_t secondLine = bytes.find('\n') + 1;
        const std::size_t lastLine = bytes.rfind('\n') + 1;
        for (const auto& [at, line] :
             {std::pair{std::size_t{0}, std::uint64_t{1}}, std::pair{secondLine + 2, std::uint64_t{2}},
              std::pair{lastLine + 1, std::uint64_t{lines}}}) {
            SCOPED_TRACE(std::string(format.name) + " at byte " + std::to_string(at));
            ExhaustedSource source(bytes, at);
            MemoryDestination destination;
            const ConversionOutcome outcome = ConvertSource(format, source, destination);
            EXPECT_EQ(outcome.result, ConversionResult::MalformedContent);
            ASSERT_TRUE(outcome.failure);
            EXPECT_EQ(outcome.failure->reason, "not enough memory to convert this file");
            EXPECT_EQ(outcome.failure->line, line);
        }
    }
}

}  // namespace
}  // namespace vemox::test
