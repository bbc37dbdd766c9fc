// Faults of the disk and the file system during a conversion: every one is reported with an honest
// code (nothing that failed says Converted), and everything already written stays.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_driver.h"
#include "tests/support/conversions.h"
#include "tests/support/exports.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/recording_observer.h"
#include "tests/support/start_gate.h"
#include "tests/support/test_files.h"
#include "tests/support/test_names.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#endif

namespace vemox::test {
namespace {

using R = ConversionResult;

// A ".tsv" export with `rows` rows per recording that toggle two AOIs, so that every row adds events.
std::string ToggleTsv(const std::vector<std::string>& recordings, int rows, int firstTime = 0) {
    std::vector<std::string> lines;
    for (const std::string& recording : recordings) {
        for (int i = 0; i < rows; ++i) {
            const int time = firstTime + i;
            const std::string row =
                recording + "\t" + std::to_string(time) + "\tShelf.jpg\t" + (i % 2 ? "1\t0" : "0\t1");
            if (lines.empty()) lines.push_back(row);  // whether or not the first row is dropped
            lines.push_back(row);
        }
    }
    return TsvExport(lines);
}

// A ".vexo" export with `rows` AOI events.
std::string ManyEventsVexo(int rows, std::string_view recording = "P\tR\tD\tT", int firstTime = 0) {
    std::vector<std::string> events;
    for (int i = 0; i < rows; ++i)
        events.push_back(std::to_string(firstTime + i * 10) + "\t5\tAOI\tVisit\tLogo\tShelf.jpg\t\t");
    return VexoExport(recording, events);
}

// Large sources in which only every thousandth row makes an event.
std::string QuietTsv(int rows) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i)
        lines.push_back("R1\t" + std::to_string(i) + "\tShelf.jpg\t" + ((i / 1000) % 2 ? "1\t0" : "0\t0"));
    return TsvExport(lines);
}

std::string QuietVexo(int rows) {
    std::vector<std::string> events;
    for (int i = 0; i < rows; ++i)
        events.push_back(std::to_string(i) + "\t5\t" + (i % 1000 ? "EyeMovement\tSaccade" : "AOI\tVisit") +
                         "\tLogo\tShelf.jpg\t\t");
    return VexoExport("P\tR\tD\tT", events);
}

// Converts into a fresh folder and returns the outputs by name: what a conversion writes when nothing
// goes wrong.
std::map<std::string, std::string> Reference(const std::filesystem::path& source) {
    TempFolder folder;
    const Outcome outcome = ConvertOnDisk(source, folder.Path());
    EXPECT_EQ(outcome.result, ConversionResult::Converted) << Describe(outcome);
    return outcome.files;
}

// Compares the files of a folder with the expected ones, naming only the files that differ.
void ExpectSameFiles(const std::map<std::string, std::string>& actual,
                     const std::map<std::string, std::string>& expected) {
    std::vector<std::string> names;
    for (const auto& [name, content] : actual) {
        names.push_back(name);
        const auto it = expected.find(name);
        if (it == expected.end()) {
            ADD_FAILURE() << "unexpected file " << name;
        } else {
            EXPECT_TRUE(content == it->second) << name << ": " << content.size() << " bytes, expected "
                                               << it->second.size() << " bytes of other content";
        }
    }
    for (const auto& [name, content] : expected)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "missing file " << name;
}

// ---- One fault, both formats -------------------------------------------------------------------------

struct FormatCase {
    const char* what;
    const char* source;        // a small export in the test folder
    std::uint64_t createLine;  // the line of the detail when no observation file can be created
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

class FaultTest : public ::testing::TestWithParam<FormatCase> {
protected:
    FaultTest() {
        WriteFile(folder / "a.tsv", ToggleTsv({"R1"}, 4));
        WriteFile(folder / "a.vexo", ManyEventsVexo(3));
    }
    std::filesystem::path Source() const { return folder / GetParam().source; }
    // The same export under another name that ends alike.
    std::filesystem::path Named(const std::string& stem) const {
        return folder / (stem + std::filesystem::path(GetParam().source).extension().string());
    }

    TempFolder folder;
};

// A source that is absent, a folder, or (on POSIX) a pipe or a device: code 1 at once, saying why, and
// nothing created.
TEST_P(FaultTest, UnopenableSource) {
    std::filesystem::create_directory(Named("folder"));
    std::vector<std::filesystem::path> sources = {Named("absent"), Named("folder")};
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(Named("pipe").c_str(), 0600), 0);
    sources.push_back(Named("pipe"));
#endif
    for (const std::filesystem::path& source : sources) {
        SCOPED_TRACE(source.filename().string());
        const TempFolder destination;
        const Outcome outcome = ConvertOnDisk(source, destination.Path());
        EXPECT_EQ(outcome.result, R::CannotOpen) << Describe(outcome);
        ASSERT_EQ(outcome.details.size(), 1u);
        EXPECT_EQ(outcome.details[0].line, 0u);
        EXPECT_TRUE(outcome.details[0].reason.starts_with("cannot open ")) << outcome.details[0].reason;
        EXPECT_TRUE(outcome.files.empty());
    }
}

// A destination that is missing, deeper below a missing folder, or a file: code 5 with the name that
// could not be created, nothing created, and the file in the folder's place left alone.
TEST_P(FaultTest, DestinationMissingOrAFile) {
    WriteFile(folder / "plain.txt", "not a folder");
    for (const char* destination : {"missing", "missing/deeper", "plain.txt"}) {
        SCOPED_TRACE(destination);
        const Outcome outcome = ConvertOnDisk(Source(), folder / destination);
        EXPECT_EQ(outcome.result, R::CannotCreateTarget) << Describe(outcome);
        ASSERT_EQ(outcome.details.size(), 1u);
        EXPECT_EQ(outcome.details[0].line, GetParam().createLine);
        EXPECT_TRUE(outcome.details[0].reason.starts_with("cannot create ")) << outcome.details[0].reason;
        EXPECT_TRUE(outcome.outputs.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(ReadFile(folder / "plain.txt"), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(BothFormats, FaultTest,
                         ::testing::Values(FormatCase{"tsv", "a.tsv", 2}, FormatCase{"vexo", "a.vexo", 0}),
                         NameFrom<&FormatCase::what>());

#if !defined(_WIN32)
// The disk fills up in the middle of a file (a file-size limit in a child process, which binds root
// too): code 5 with the reason, and what was written stays, each file the start of what it would have
// held and the one that filled up holding everything up to the limit.
TEST(FaultTest, DiskFillsUpInTheMiddleOfAFile) {
    TempFolder folder;
    WriteFile(folder / "one.tsv", ToggleTsv({"R1"}, 3000));
    WriteFile(folder / "two.tsv", ToggleTsv({"R1", "R2"}, 1500));
    WriteFile(folder / "one.vexo", ManyEventsVexo(3000));
    constexpr int kHonestDetail = 16;
    for (const char* source : {"one.tsv", "two.tsv", "one.vexo"}) {
        const std::map<std::string, std::string> reference = Reference(folder / source);
        std::size_t total = 0;
        for (const auto& [name, content] : reference) total += content.size();
        for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{100}, rlim_t{1000}, rlim_t{40000}}) {
            SCOPED_TRACE(std::string(source) + ", files limited to " + std::to_string(limit) + " bytes");
            ASSERT_GT(total, limit * reference.size());
            const TempFolder destination;
            const int code = RunInChild([&] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit fileSize{limit, limit};
                if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 100;
                const Outcome outcome = ConvertOnDisk(folder / source, destination.Path());
                const bool honest = outcome.details.size() == 1 &&
                                    outcome.details[0].reason.starts_with("writing the observation file failed: ");
                return static_cast<int>(ToCode(outcome.result)) + (honest ? kHonestDetail : 0);
            });
            EXPECT_EQ(code, ToCode(ConversionResult::CannotCreateTarget) + kHonestDetail);
            std::size_t largest = 0;
            for (auto& [name, content] : FolderContents(destination.Path())) {
                ASSERT_EQ(reference.count(name), 1u) << name;
                EXPECT_LE(content.size(), limit) << name;
                EXPECT_TRUE(reference.at(name).starts_with(content)) << name << " is not the start of its full content";
                largest = std::max(largest, content.size());
            }
            EXPECT_EQ(largest, limit);
        }
    }
}
#endif

// The first file of the batch converts; then the destination folder disappears (moved away, so that
// the first file's outputs can still be checked); the second file must fail with code 5 and stop the
// batch.
TEST(FaultTest, DestinationRemovedBetweenTwoFilesOfABatch) {
    const std::pair<const char*, const char*> batches[] = {{"a.tsv", "b.vexo"}, {"a.vexo", "b.tsv"}};
    for (const auto& [first, second] : batches) {
        SCOPED_TRACE(std::string(first) + " then " + second);
        TempFolder folder;
        WriteFile(folder / "a.tsv", ToggleTsv({"R1", "R2"}, 5));
        WriteFile(folder / "b.tsv", ToggleTsv({"R3"}, 5));
        WriteFile(folder / "a.vexo", ManyEventsVexo(5));
        WriteFile(folder / "b.vexo", ManyEventsVexo(5, "Q\tS\tD\tT"));
        const auto expected = Reference(folder / first);
        const auto destination = folder / "out";
        const auto moved = folder / "moved";
        std::filesystem::create_directory(destination);

        FakePrompts prompts;
        RecordingObserver observer;
        observer.onFileFinished = [&](std::size_t index) {
            if (index == 0) std::filesystem::rename(destination, moved);
        };
        BatchDriver driver(prompts, IntoFolders(), observer);
        EXPECT_EQ(driver.ConvertSelectedFiles({folder / first, folder / second}, [&] { return destination; }),
                  BatchOutcome::Stopped);

        EXPECT_EQ(observer.finished, (std::vector<ConversionResult>{R::Converted, R::CannotCreateTarget}));
        EXPECT_EQ(prompts.shown, std::vector<std::string>{
                                     "info: The target files cannot be created. Please verify the selected folder."});
        EXPECT_FALSE(observer.details.empty());
        EXPECT_FALSE(std::filesystem::exists(destination));
        ExpectSameFiles(FolderContents(moved), expected);
    }
}

// A ".tsv" with two recordings: the folder goes away right after the first observation file was
// created. The second file cannot be created (code 5); the first one, still open, is finished.
TEST(FaultTest, DestinationRemovedWhileATsvIsConverted) {
    TempFolder folder;
    WriteFile(folder / "a.tsv", ToggleTsv({"R1", "R2"}, 50));
    const auto reference = Reference(folder / "a.tsv");
    ASSERT_EQ(reference.size(), 2u);
    const auto destination = folder / "out";
    const auto moved = folder / "moved";
    std::filesystem::create_directory(destination);

    RecordingObserver observer;
    observer.onOutputCreated = [&](const std::filesystem::path&) {
        if (observer.outputs.size() == 1) std::filesystem::rename(destination, moved);
    };
    const Outcome outcome = ConvertOnDisk(folder / "a.tsv", destination, observer);
    EXPECT_EQ(outcome.result, ConversionResult::CannotCreateTarget) << Describe(outcome);
    EXPECT_FALSE(outcome.details.empty());
    const auto kept = FolderContents(moved);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept.begin()->second == reference.at(kept.begin()->first))
        << kept.begin()->first << " differs from its full content";
}

// Two batches convert the same sources into one folder at the same time. Every output name is claimed
// and created in one step, so no file is lost or overwritten, and every file is complete.
TEST(FaultTest, TwoBatchesIntoTheSameFolderAtOnce) {
    TempFolder folder;
    std::vector<std::filesystem::path> sources;
    for (int i = 0; i < 4; ++i) {
        // Different contents under the same recording names, so that every name is contended for.
        const std::string stem = std::string("s").append(std::to_string(i));
        sources.push_back(folder / (stem + ".tsv"));
        WriteFile(sources.back(), ToggleTsv({"R1", "R2", "R1"}, 20, 1000 * i));
        sources.push_back(folder / (stem + ".vexo"));
        WriteFile(sources.back(), ManyEventsVexo(20, "P\tR\tD\tT", 1000 * i));
    }
    std::multiset<std::string> expected;
    for (const auto& source : sources)
        for (const auto& [name, content] : Reference(source)) expected.insert(content);

    constexpr int kBatches = 3;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder destination;
        StartGate start(kBatches);
        std::vector<std::vector<ConversionResult>> results(kBatches);
        std::vector<std::thread> threads;
        for (int batch = 0; batch < kBatches; ++batch) {
            threads.emplace_back([&, batch] {
                FakePrompts prompts;
                RecordingObserver observer;
                BatchDriver driver(prompts, IntoFolders(), observer);
                start.ArriveAndWait();
                driver.ConvertSelectedFiles(sources, [&] { return destination.Path(); });
                results[batch] = observer.finished;
            });
        }
        for (std::thread& thread : threads) thread.join();

        for (const auto& batchResults : results)
            EXPECT_EQ(batchResults, std::vector<ConversionResult>(sources.size(), ConversionResult::Converted));
        std::multiset<std::string> written;
        for (auto& [name, content] : FolderContents(destination.Path())) written.insert(content);
        std::multiset<std::string> all;
        for (int batch = 0; batch < kBatches; ++batch) all.insert(expected.begin(), expected.end());
        EXPECT_EQ(written.size(), all.size());
        EXPECT_TRUE(written == all) << "an output file was lost, overwritten or left incomplete";
    }
}

// The source changes under the converter after its first block was read. A source cut short must not
// pass for converted, and what was converted before stays; a source deleted or replaced is converted
// from what the open file still holds.
TEST(FaultTest, SourceChangedWhileBeingRead) {
    enum class Change { Shrink, Delete, Replace };
    for (const char* fileName : {"big.tsv", "big.vexo"}) {
        // Several blocks of the reader, so that the change happens while the rest is still unread; few
        // rows make events, so that the conversions stay quick.
        const std::string content =
            std::string_view(fileName).ends_with(".tsv") ? QuietTsv(140'000) : QuietVexo(75'000);
        ASSERT_GT(content.size(), 3u << 20);
        TempFolder folder;
        const auto source = folder / fileName;
        WriteFile(source, content);
        const auto reference = Reference(source);

        for (const Change change : {Change::Shrink, Change::Delete, Change::Replace}) {
            SCOPED_TRACE(std::string(fileName) + ", change " + std::to_string(static_cast<int>(change)));
            WriteFile(source, content);
            const TempFolder destination;
            RecordingObserver observer;
            bool changed = false;
            std::error_code refused;  // Windows may refuse to change a file that is open
            observer.onProgress = [&](std::uint64_t, std::uint64_t) {
                if (changed) return;
                changed = true;
                switch (change) {
                    case Change::Shrink: std::filesystem::resize_file(source, 1 << 20, refused); break;
                    case Change::Delete: std::filesystem::remove(source, refused); break;
                    case Change::Replace:
                        WriteFile(folder / "other", "RecordingName\tRecordingTimestamp\tAOI[Z]Hit\nX\t1\t1\n");
                        std::filesystem::rename(folder / "other", source, refused);
                        break;
                }
            };
            const Outcome outcome = ConvertOnDisk(source, destination.Path(), observer);
            ASSERT_TRUE(changed);
#ifdef _WIN32
            if (refused) continue;
#endif
            ASSERT_FALSE(refused) << refused.message();
            if (change == Change::Shrink) {
                // Data the conversion needed is gone: that must not pass for a converted file.
                EXPECT_EQ(outcome.result, ConversionResult::CannotOpen) << Describe(outcome);
                ASSERT_EQ(outcome.details.size(), 1u);
                EXPECT_EQ(outcome.details[0].reason,
                          "the file could not be read to its end: the file became shorter while it was being read");
                for (const auto& [name, content] : outcome.files) {
                    ASSERT_EQ(reference.count(name), 1u) << name;
                    EXPECT_TRUE(reference.at(name).starts_with(content)) << name;
                }
                continue;
            }
            // The open handle still delivers the old data, which converts completely.
            EXPECT_EQ(outcome.result, ConversionResult::Converted) << Describe(outcome);
            ExpectSameFiles(FolderContents(destination.Path()), reference);
        }
    }
}

}  // namespace
}  // namespace vemox::test
