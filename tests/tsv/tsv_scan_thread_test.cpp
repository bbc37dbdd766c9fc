// The row scan on a thread of its own, ahead of the writing, against the scan on the converting thread:
// the same files, failure, outputs and progress reports, in the same order, whether the export converts
// or fails, wherever it fails. The exports are many short recordings with hits that change often, read
// in small blocks, so that the scan hands over many batches and runs ahead of the writing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/convert_source.h"
#include "reading/line_reader.h"
#include "tests/support/conversions.h"
#include "tests/support/cut_short_source.h"
#include "tests/support/recording_observer.h"
#include "tsv/tsv_converter.h"
#include "vemox/engine.h"
#include "vemox/memory_destination.h"

namespace vemox::test {
namespace {

using ScanThread = CDorviTsvConverter::ScanThread;

template <ScanThread kWhere>
ConversionResult ConvertScanning(ConversionContext& context, ByteSource& source, Destination& destination) {
    CDorviTsvConverter converter(context, kWhere);
    return converter.Convert(source, destination);
}
const ExportFormat kScanAside{"tsv", ".tsv", "tab-separated export", &ConvertScanning<ScanThread::Always>};
const ExportFormat kScanHere{"tsv", ".tsv", "tab-separated export", &ConvertScanning<ScanThread::Never>};

// `rows` rows in microseconds, a recording of 3 rows after another, two AOIs whose hits change on most
// rows; `replace(row, text)` may put another text in place of a row.
std::string ManyRecordings(int rows, const std::function<void(int, std::string&)>& replace = {}) {
    std::string text = "Recording name\tRecording timestamp [us]\tPresented Media name\tAOI hit [A]\tAOI hit [B]\n";
    for (int row = 0; row < rows; ++row) {
        std::string line = "Recording" + std::to_string(row / 3) + "\t" + std::to_string(1000 * row + 7) + "\tm" +
                           std::to_string(row % 5) + "\t" + std::to_string(row % 2) + "\t" +
                           std::to_string(row / 2 % 2) + "\n";
        if (replace) replace(row, line);
        text += line;
    }
    return text;
}

struct Conversion {
    ConversionOutcome outcome;
    RecordingObserver observer;
    MemoryDestination destination;
};

// Converts `bytes` read in blocks of `blockSize` (or, with `delivered`, only that many bytes of them,
// then a read error), with `limit` bytes of room in the destination when given.
void Convert(const ExportFormat& format, const std::string& bytes, Conversion& run, std::size_t blockSize = 4096,
             std::optional<std::uint64_t> limit = {}, std::optional<std::size_t> delivered = {}) {
    if (limit) run.destination.LimitWrites(*limit);
    if (delivered) {
        CutShortSource source(bytes, *delivered, blockSize);
        run.outcome = ConvertSource(format, source, run.destination, run.observer);
    } else {
        MemorySource source(bytes, blockSize);
        run.outcome = ConvertSource(format, source, run.destination, run.observer);
    }
}

void ExpectSame(const Conversion& aside, const Conversion& here) {
    EXPECT_EQ(aside.outcome.result, here.outcome.result);
    ASSERT_EQ(aside.outcome.failure.has_value(), here.outcome.failure.has_value());
    if (here.outcome.failure) {
        EXPECT_EQ(DetailText(*aside.outcome.failure), DetailText(*here.outcome.failure));
    }
    EXPECT_EQ(aside.outcome.outputs, here.outcome.outputs);
    EXPECT_EQ(aside.observer.events, here.observer.events);
    EXPECT_TRUE(aside.destination.Files() == here.destination.Files());
}

struct Case {
    const char* name;
    std::string source;
    ConversionResult result;
    std::uint64_t failureLine = 0;
    std::optional<std::uint64_t> room;     // bytes the destination can take
    std::optional<std::size_t> delivered;  // bytes the source gives before its read fails
    std::size_t blockSize = 4096;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TsvScanThreadTest : public ::testing::TestWithParam<Case> {};

TEST_P(TsvScanThreadTest, WritesWhatTheScanHereWrites) {
    const Case& c = GetParam();
    Conversion aside;
    Conversion here;
    Convert(kScanAside, c.source, aside, c.blockSize, c.room, c.delivered);
    Convert(kScanHere, c.source, here, c.blockSize, c.room, c.delivered);
    EXPECT_EQ(here.outcome.result, c.result) << (here.outcome.failure ? DetailText(*here.outcome.failure) : "");
    if (c.failureLine != 0) {
        ASSERT_TRUE(here.outcome.failure);
        EXPECT_EQ(here.outcome.failure->line, c.failureLine);
    }
    ExpectSame(aside, here);
}

const std::string kLongValue(LineReader::kLongestWholeLine + 1, 'M');
INSTANTIATE_TEST_SUITE_P(
    Cases, TsvScanThreadTest,
    ::testing::Values(
        Case{"ManyRecordings", ManyRecordings(6000), ConversionResult::Converted, 0, {}, {}, 4096},
        Case{"ARecordingOfOneRow",
             "RecordingName\tRecordingTimestamp\tAOI[A]Hit\nR\t1\t1\n",
             ConversionResult::Converted,
             0,
             {},
             {},
             7},
        Case{"TimeUnreadableLate",
             ManyRecordings(6000,
                            [](int row, std::string& line) {
                                if (row == 5000) line = "Recording1666\tn/a\tm\t0\t0\n";
                            }),
             ConversionResult::MalformedContent,
             5002,
             {},
             {},
             4096},
        Case{"ValueTooLongLate",
             ManyRecordings(3000,
                            [](int row, std::string& line) {
                                if (row == 2500) line = "R\t1\t" + kLongValue + "\t1\t1\n";
                            }),
             ConversionResult::MalformedContent,
             2502,
             {},
             {},
             4096},
        Case{"DestinationFillsUp", ManyRecordings(6000), ConversionResult::CannotCreateTarget, 0, 100000, {}, 4096},
        Case{"DestinationFullFromTheStart", ManyRecordings(600), ConversionResult::CannotCreateTarget, 2, 0, {}, 4096},
        Case{"ReadFailsLate", ManyRecordings(6000), ConversionResult::CannotOpen, 0, {}, 200000, 1000}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// By default the scan moves to its thread once a large source opens files often, and goes on there from
// the row it stopped at; a failure after the move still stands at its row.
TEST(TsvScanThreadTest, MovingToTheThreadMidwayChangesNothing) {
    const std::string source = ManyRecordings(60000, [](int row, std::string& line) {
        if (row == 59000) line = "Recording19666\tn/a\tm\t0\t0\n";
    });
    ASSERT_GT(source.size(), std::size_t{1} << 20);
    Conversion moving;
    Conversion here;
    Convert(Tsv(), source, moving, std::size_t{256} << 10);
    Convert(kScanHere, source, here, std::size_t{256} << 10);
    EXPECT_EQ(here.outcome.result, ConversionResult::MalformedContent);
    ASSERT_TRUE(here.outcome.failure);
    EXPECT_EQ(here.outcome.failure->line, 59002u);
    ExpectSame(moving, here);
}

// A cancel while the scan runs ahead ends the conversion cancelled, every file it created removed.
TEST(TsvScanThreadTest, CancelAheadOfTheWritingRemovesEveryFile) {
    for (const std::size_t after : {1u, 5u, 40u}) {
        Conversion run;
        CancelToken cancel;
        run.observer.onProgress = [&](std::uint64_t, std::uint64_t) {
            if (run.observer.progress.size() == after) cancel.Cancel();
        };
        const std::string source = ManyRecordings(6000);
        MemorySource bytes(source, 4096);
        run.outcome = ConvertSource(kScanAside, bytes, run.destination, run.observer, cancel);
        EXPECT_EQ(run.outcome.result, ConversionResult::Cancelled) << after;
        EXPECT_TRUE(run.destination.Files().empty()) << after;
    }
}

}  // namespace
}  // namespace vemox::test
