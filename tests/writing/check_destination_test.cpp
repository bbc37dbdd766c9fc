// The destination of a check run against the folder it stands for: every name is judged as an
// exclusive creation would judge it, names "created" earlier in the run count as taken, and nothing on
// disk changes.

#include "writing/check_destination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/extension_rule.h"
#include "platform/text_codec.h"
#include "tests/support/conversions.h"
#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"
#include "vemox/engine.h"
#include "vemox/folder_destination.h"

namespace vemox::test {
namespace {

// What one file of a batch gave: code, reported outputs and details, as text.
struct FileOutcome {
    ConversionResult result;
    std::vector<std::filesystem::path> outputs;
    std::vector<std::string> details;

    bool operator==(const FileOutcome&) const = default;
};

void PrintTo(const FileOutcome& outcome, std::ostream* os) {
    *os << Describe(outcome.result);
    for (const auto& output : outcome.outputs) *os << "\n  output " << PathToUtf8(output);
    for (const auto& detail : outcome.details) *os << "\n  detail " << detail;
}

// Everything under `folder`: each entry's path, and a file's bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = PathToUtf8(entry.path().lexically_relative(folder));
        entries[name] = entry.is_regular_file() ? "file " + ReadFile(entry.path()) : "other";
    }
    return entries;
}

std::vector<std::filesystem::path> ExampleExports() {
    std::vector<std::filesystem::path> exports;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VEMOX_EXAMPLES_DIR))
        if (entry.is_regular_file() && ExportFormatOf(entry.path())) exports.push_back(entry.path());
    std::sort(exports.begin(), exports.end());
    return exports;
}

// Converts every source in order, each into a destination that `make` gives for the folder.
std::vector<FileOutcome> RunBatch(const std::vector<std::filesystem::path>& sources,
                                  const std::function<std::unique_ptr<Destination>()>& make) {
    std::vector<FileOutcome> outcomes;
    for (const auto& source : sources) {
        RecordingObserver observer;
        const std::unique_ptr<Destination> destination = make();
        const ConversionOutcome converted = ConvertFile(*ExportFormatOf(source), source, *destination, observer);
        FileOutcome outcome{converted.result, observer.outputs, {}};
        if (converted.failure) outcome.details.push_back(DetailText(*converted.failure));
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

// Every example, good and broken, twice over (so that the second round finds the first round's names),
// into a folder that already holds some of the names: the check reports what the conversion then
// creates, file by file, and leaves the folder as it was.
TEST(CheckDestinationTest, ForeseesTheFilesOfAConversionOfTheSameBatch) {
    const std::vector<std::filesystem::path> examples = ExampleExports();
    ASSERT_GE(examples.size(), 6u);
    std::vector<std::filesystem::path> sources = examples;
    sources.insert(sources.end(), examples.begin(), examples.end());
    TempFolder folder;
    WriteFile(folder / "Zelvan-Shelf study 2024-03-14 P01 shelf.txt", "someone else's");
    WriteFile(folder / "Zelvan-Shelf study 2024-03-14 P01 shelf(2).txt", "");
    std::filesystem::create_directory(folder / "Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt");
    const auto before = Snapshot(folder.Path());

    CheckState state;
    const std::vector<FileOutcome> checked =
        RunBatch(sources, [&] { return std::make_unique<CheckDestination>(folder.Path(), state); });
    EXPECT_EQ(Snapshot(folder.Path()), before);

    const std::vector<FileOutcome> converted =
        RunBatch(sources, [&] { return std::make_unique<FolderDestination>(folder.Path()); });
    ASSERT_EQ(checked.size(), converted.size());
    for (std::size_t i = 0; i < checked.size(); ++i)
        EXPECT_EQ(checked[i], converted[i]) << PathToUtf8(sources[i].filename()) << " (file " << i << ")";
    // The plain names were taken, so counters are in play.
    EXPECT_GT(state.ClaimedCount(), sources.size() / 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "Zelvan-Shelf study 2024-03-14 P01 shelf(3).txt"));
}

// Creation of one name, judged by the check and then done for real in the same place: the same status
// and, for a failure, the same reason. Windows tells a name that is too long only when creating it, in
// words that differ from one file system to another: there the check gives a reason of its own.
TEST(CheckDestinationTest, JudgesEachNameAsAnExclusiveCreationDoes) {
    struct Case {
        const char* what;
        std::function<std::filesystem::path(const TempFolder&)> folder;  // prepares and returns the folder
        std::string name;
        CreateStatus expected;
        bool sameReasonOnWindows = true;
    };
    const std::string longName(300, 'n');
    const std::vector<Case> cases = {
        {"a free name", [](const TempFolder& t) { return t.Path(); }, "free.txt", CreateStatus::Created},
        {"a file holds it",
         [](const TempFolder& t) {
             WriteFile(t / "held.txt", "x");
             return t.Path();
         },
         "held.txt", CreateStatus::Taken},
        {"a folder holds it",
         [](const TempFolder& t) {
             std::filesystem::create_directory(t / "held.txt");
             return t.Path();
         },
         "held.txt", CreateStatus::Taken},
        {"the folder is missing", [](const TempFolder& t) { return t / "missing"; }, "free.txt", CreateStatus::Failed},
        {"the folder is a file",
         [](const TempFolder& t) {
             WriteFile(t / "file", "x");
             return t / "file";
         },
         "free.txt", CreateStatus::Failed},
        {"the name is too long", [](const TempFolder& t) { return t.Path(); }, longName, CreateStatus::Failed, false},
        {"the folder's name is too long", [&](const TempFolder& t) { return t / longName; }, "free.txt",
         CreateStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::filesystem::path folder = c.folder(temp);
        const auto before = Snapshot(temp.Path());

        CheckState state;
        CheckDestination check(folder, state);
        const Destination::Creation foreseen = check.Create(c.name);
        EXPECT_EQ(Snapshot(temp.Path()), before);
        FolderDestination real(folder);
        const Destination::Creation done = real.Create(c.name);

        EXPECT_EQ(foreseen.status, c.expected);
        EXPECT_EQ(done.status, c.expected);
#ifdef _WIN32
        if (!c.sameReasonOnWindows) {
            EXPECT_FALSE(foreseen.error.empty());
            EXPECT_FALSE(done.error.empty());
        } else {
            EXPECT_EQ(foreseen.error, done.error);
        }
#else
        EXPECT_EQ(foreseen.error, done.error);
#endif
        EXPECT_EQ(foreseen.file != nullptr, done.file != nullptr);
        EXPECT_EQ(check.PathOf(c.name), real.PathOf(c.name));
    }
}

// A name "created" in a check is taken for every destination of the run until it is removed again,
// as a cancelled file's names are; its "file" takes every byte.
TEST(CheckDestinationTest, ANameCreatedInTheRunIsTakenUntilRemoved) {
    TempFolder folder;
    CheckState state;
    CheckDestination first(folder.Path(), state);
    CheckDestination second(folder.Path(), state);

    Destination::Creation creation = first.Create("a.txt");
    ASSERT_EQ(creation.status, CreateStatus::Created);
    EXPECT_TRUE(creation.file->Write("bytes that go nowhere"));
    EXPECT_TRUE(creation.file->Close());
    EXPECT_EQ(second.Create("a.txt").status, CreateStatus::Taken);
    // Windows names ignore letter case; POSIX ones do not.
#ifdef _WIN32
    EXPECT_EQ(second.Create("A.TXT").status, CreateStatus::Taken);
#else
    EXPECT_EQ(second.Create("A.TXT").status, CreateStatus::Created);
    EXPECT_TRUE(second.Remove("A.TXT"));
#endif

    EXPECT_TRUE(second.Remove("a.txt"));
    EXPECT_FALSE(second.Remove("a.txt"));
    EXPECT_EQ(state.ClaimedCount(), 0u);
    EXPECT_EQ(first.Create("a.txt").status, CreateStatus::Created);
    EXPECT_TRUE(ListFolder(folder.Path()).empty());
}

}  // namespace
}  // namespace vemox::test
