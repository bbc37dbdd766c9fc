#include "app/model/convert_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/model/source_selection.h"
#include "app/tests/fake_dialog.h"
#include "batch/messages.h"
#include "platform/text_codec.h"
#include "tests/support/test_files.h"
#include "tests/support/test_names.h"

namespace vemox::test {
namespace {

struct ProgressCase {
    std::size_t index;
    std::size_t count;
    std::uint64_t bytesRead;
    std::uint64_t bytesTotal;
    const char* text;
};

TEST(ProgressTextTest, NamesFileOfCountAndPercentRoundedDown) {
    const ProgressCase cases[] = {
        {0, 1, 0, 1000, "Converting file 1 of 1: 0%"},
        {1, 3, 999, 1000, "Converting file 2 of 3: 99%"},
        {2, 3, 1000, 1000, "Converting file 3 of 3: 100%"},
        {0, 2, std::uint64_t{1} << 40, std::uint64_t{1} << 41, "Converting file 1 of 2: 50%"},  // no overflow
        {0, 1, 0, 0, "Converting file 1 of 1: 100%"},        // an empty file is read through at once
        {0, 1, 2048, 1024, "Converting file 1 of 1: 100%"},  // the file grew while it was read
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(ProgressText(c.index, c.count, c.bytesRead, c.bytesTotal), ToNativeText(c.text)) << c.text;
}

// The dialog with a selection and a destination, and stand-in converters that report progress and look
// at the cancel token after a block like the real ones, and note what the window showed meanwhile.
class DialogConvertCommandTest : public ::testing::Test {
protected:
    DialogConvertCommandTest() {
        dialog.fields[IDC_DESTINATION_FOLDER] = PathFromUtf8("C:\\out").native();
        dialog.fields[IDCANCEL] = PathFromUtf8("Exit").native();
        dialog.visible[IDC_CONVERSION_READY] = false;
    }

    // The Cancel button, pressed while the window pumps its messages for the `call`-th time: 1 as a file
    // starts, 2 and 3 after its blocks, 4 as it ends, 5 as the next one starts, ...
    void CancelAtPump(int call) {
        dialog.whileResponsive = [this, call] {
            if (dialog.keepResponsiveCalls == call) command.Cancel();
        };
    }

    // The names of the files whose conversion started.
    std::vector<std::string> Started() const {
        std::vector<std::string> names;
        for (const std::string& line : during)
            if (const std::size_t at = line.find(" started: "); at != std::string::npos)
                names.push_back(line.substr(0, at));
        return names;
    }

    void Select(const std::vector<const char*>& names) {
        std::vector<std::filesystem::path> selected;
        for (const char* name : names) selected.push_back(PathFromUtf8(name));
        ASSERT_TRUE(ConfirmSourceSelection(selected, sourcePaths, dialog));
    }

    ConversionResult StandIn(const std::filesystem::path& source, ConversionObserver& observer,
                             const CancelToken& cancel) {
        // The file name after the last separator of either kind, as the paths are Windows paths everywhere.
        std::string name = PathToUtf8(source);
        name.erase(0, name.find_last_of("\\/") + 1);
        during.push_back(name + " started: " + dialog.Label());
        observer.OnProgress(1 << 20, 3 << 20);
        if (cancel.IsCancelled()) return ConversionResult::Cancelled;
        during.push_back(name + " block: " + dialog.Label() + (dialog.inputEnabled ? ", input on" : ", input off") +
                         (command.IsRunning() ? ", running, " : ", idle, ") + dialog.Text(IDCANCEL) + " button");
        observer.OnProgress(1 << 20, 3 << 20);  // the same percentage again
        if (name.starts_with("bad")) return ConversionResult::InvalidHeader;
        if (name.starts_with("nofolder")) return ConversionResult::CannotCreateTarget;
        return ConversionResult::Converted;
    }

    FileConverter StandIns() {
        return [this](const ExportFormat&, const std::filesystem::path& source, const std::filesystem::path&,
                      ConversionObserver& observer, const CancelToken& cancel) {
            return ConversionOutcome{StandIn(source, observer, cancel), std::nullopt, {}};
        };
    }

    FakeDialog dialog;
    std::vector<std::filesystem::path> sourcePaths;
    std::vector<std::string> during;
    DialogConvertCommand command{dialog, dialog, StandIns()};
};

TEST_F(DialogConvertCommandTest, ShowsProgressInReadyLabelsPlaceThenReadyLabel) {
    Select({"C:\\in\\a.tsv", "C:\\in\\b.vexo"});

    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::Completed);

    EXPECT_EQ(during, (std::vector<std::string>{
                          "a.tsv started: Converting file 1 of 2: 0%",
                          "a.tsv block: Converting file 1 of 2: 33%, input off, running, Cancel button",
                          "b.vexo started: Converting file 2 of 2: 0%",
                          "b.vexo block: Converting file 2 of 2: 33%, input off, running, Cancel button",
                      }));
    EXPECT_EQ(dialog.Label(), "Conversion is ready");
    EXPECT_TRUE(dialog.inputEnabled);
    EXPECT_FALSE(command.IsRunning());
    // Once at each file's start and end and once per block: the window never goes a block without painting.
    EXPECT_EQ(dialog.keepResponsiveCalls, 8);
    EXPECT_TRUE(dialog.shown.empty());
}

TEST_F(DialogConvertCommandTest, CancelEndsTheBatchQuietlyAndTheNextBatchRuns) {
    Select({"C:\\in\\a.tsv", "C:\\in\\b.tsv"});
    CancelAtPump(2);

    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::Cancelled);

    EXPECT_EQ(during, (std::vector<std::string>{"a.tsv started: Converting file 1 of 2: 0%"}));
    EXPECT_EQ(dialog.Label(), "Conversion cancelled");
    EXPECT_EQ(dialog.Text(IDCANCEL), "Exit");
    EXPECT_TRUE(dialog.inputEnabled);
    EXPECT_FALSE(command.IsRunning());
    EXPECT_EQ(dialog.waitCursorDepth, 0);
    EXPECT_TRUE(dialog.shown.empty());

    // The same selection again, nobody cancelling: the token was reset for it.
    dialog.whileResponsive = nullptr;
    during.clear();
    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::Completed);
    ASSERT_EQ(Started(), (std::vector<std::string>{"a.tsv", "b.tsv"}));
    EXPECT_EQ(during[1], "a.tsv block: Converting file 1 of 2: 33%, input off, running, Cancel button");
    EXPECT_EQ(dialog.Label(), "Conversion is ready");
    EXPECT_EQ(dialog.Text(IDCANCEL), "Exit");
}

struct CancelCase {
    const char* name;
    std::vector<const char*> files;
    int cancelAtPump;  // 0: pressed before the command, when it can only close the window
    ConvertCommandOutcome outcome;
    std::vector<std::string> started;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

const CancelCase kCancelCases[] = {
    {"InTheFirstBlock", {"a.tsv", "b.tsv"}, 2, ConvertCommandOutcome::Cancelled, {"a.tsv"}},
    {"InTheSecondFile", {"a.tsv", "b.tsv"}, 6, ConvertCommandOutcome::Cancelled, {"a.tsv", "b.tsv"}},
    // The converter was done with the file; the next one does not start.
    {"AsAFileEnds", {"a.tsv", "b.tsv"}, 4, ConvertCommandOutcome::Cancelled, {"a.tsv"}},
    // No question box about the failed file, and no message box about the stopping one.
    {"AsAFailedFileEnds", {"bad.tsv", "b.tsv"}, 4, ConvertCommandOutcome::Cancelled, {"bad.tsv"}},
    {"AsAStoppingFileEnds", {"nofolder.tsv", "b.tsv"}, 4, ConvertCommandOutcome::Cancelled, {"nofolder.tsv"}},
    // Every file was converted before the cancel could take effect.
    {"AsTheLastFileEnds", {"a.tsv"}, 4, ConvertCommandOutcome::Completed, {"a.tsv"}},
    {"BeforeTheCommand", {"a.tsv"}, 0, ConvertCommandOutcome::Completed, {"a.tsv"}},
};

class CancelCaseTest : public DialogConvertCommandTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelCaseTest, EndsWithoutABoxAndGivesTheWindowBack) {
    const CancelCase& c = GetParam();
    Select(c.files);
    if (c.cancelAtPump == 0) command.Cancel();
    else CancelAtPump(c.cancelAtPump);

    EXPECT_EQ(command.Run(sourcePaths), c.outcome);

    EXPECT_EQ(Started(), c.started);
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(dialog.Label(),
              c.outcome == ConvertCommandOutcome::Cancelled ? "Conversion cancelled" : "Conversion is ready");
    EXPECT_EQ(dialog.Text(IDCANCEL), "Exit");
    EXPECT_TRUE(dialog.inputEnabled);
    EXPECT_FALSE(command.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelCaseTest, ::testing::ValuesIn(kCancelCases), NameFrom<&CancelCase::name>());

struct CommandCase {
    const char* name;
    const char* sourceField;
    std::vector<const char*> paths;
    const char* destinationField;
    std::map<std::string, ConversionResult> results;
    std::deque<bool> answers;
    ConvertCommandOutcome outcome;
    std::vector<std::string> shown;
    std::vector<std::string> converted;
    // The label while the question is up: the converter of the file asked about is done with it.
    const char* labelAtQuestion = "";
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kTargetText = "The target files cannot be created. Please verify the selected folder.";
const std::string kAskC =
    "ask: The file c.tsv was not converted. The file does not contain a valid header. Continue converting files?";

const CommandCase kCommandCases[] = {
    {"NoSourceText",
     "",
     {"a.tsv"},
     "D:\\Out",
     {},
     {},
     ConvertCommandOutcome::NoSource,
     {"info: Please select a file to convert."},
     {}},
    {"NoSourceList",
     "a.tsv",
     {},
     "D:\\Out",
     {},
     {},
     ConvertCommandOutcome::NoSource,
     {"info: Please select a file to convert."},
     {}},
    {"SourceTestComesFirst",
     "",
     {},
     "",
     {},
     {},
     ConvertCommandOutcome::NoSource,
     {"info: Please select a file to convert."},
     {}},
    {"NoDestination",
     "a.tsv",
     {"a.tsv"},
     "",
     {},
     {},
     ConvertCommandOutcome::NoDestination,
     {"info: Please select a folder to save converted files."},
     {}},
    {"Converted",
     "a.tsv",
     {"a.tsv", "b.vexo"},
     "D:\\Out",
     {},
     {},
     ConvertCommandOutcome::Completed,
     {},
     {"a.tsv", "b.vexo"}},
    {"FailureAnsweredYes",
     "a.tsv",
     {"a.tsv", "c.tsv"},
     "D:\\Out",
     {{"c.tsv", ConversionResult::InvalidHeader}},
     {true},
     ConvertCommandOutcome::Completed,
     {kAskC},
     {"a.tsv", "c.tsv"},
     "Converting file 2 of 2: 100%"},
    {"FailureAnsweredNo",
     "a.tsv",
     {"c.tsv", "a.tsv"},
     "D:\\Out",
     {{"c.tsv", ConversionResult::InvalidHeader}},
     {false},
     ConvertCommandOutcome::Stopped,
     {kAskC},
     {"c.tsv"},
     "Converting file 1 of 2: 100%"},
    {"StoppingCode",
     "a.tsv",
     {"a.tsv"},
     "D:\\Out",
     {{"a.tsv", ConversionResult::CannotCreateTarget}},
     {},
     ConvertCommandOutcome::Stopped,
     {std::string("info: ") + kTargetText},
     {"a.tsv"}},
    {"UnknownExtension",
     "a.txt",
     {"a.txt"},
     "D:\\Out",
     {},
     {},
     ConvertCommandOutcome::Stopped,
     {"info: Unknown file extension."},
     {}},
};

// The checks of the two fields, the wait cursor and the ready label around the batch, with stand-in
// converters that answer by file name and note what the window showed while they ran.
class ConvertCommandFixture : public ::testing::Test {
protected:
    FileConverter StandIns() {
        return [this](const ExportFormat&, const std::filesystem::path& source, const std::filesystem::path&,
                      ConversionObserver&, const CancelToken&) {
            converted.push_back(PathToUtf8(source));
            duringConversion.push_back("cursor " + std::to_string(dialog.waitCursorDepth) + ", " + dialog.Label());
            const auto found = results.find(PathToUtf8(source));
            return ConversionOutcome{
                found == results.end() ? ConversionResult::Converted : found->second, std::nullopt, {}};
        };
    }

    FakeDialog dialog;
    std::map<std::string, ConversionResult> results;
    std::vector<std::string> converted;
    std::vector<std::string> duringConversion;
    DialogConvertCommand command{dialog, dialog, StandIns()};
};

class ConvertCommandCaseTest : public ConvertCommandFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ConvertCommandCaseTest, ChecksRunsAndShowsTheReadyLabel) {
    const CommandCase& c = GetParam();
    dialog.fields[IDC_SOURCE_PATH] = PathFromUtf8(c.sourceField).native();
    dialog.fields[IDC_DESTINATION_FOLDER] = PathFromUtf8(c.destinationField).native();
    dialog.visible[IDC_CONVERSION_READY] = true;  // left shown by an earlier command
    dialog.answers = c.answers;
    results = c.results;
    std::vector<std::filesystem::path> paths;
    for (const char* p : c.paths) paths.push_back(PathFromUtf8(p));

    const ConvertCommandOutcome outcome = command.Run(paths);

    const bool completed = c.outcome == ConvertCommandOutcome::Completed;
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(dialog.shown, c.shown);
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(dialog.labelAtLastQuestion, c.labelAtQuestion);
    // The label's text is the ready text, shown or hidden; the window takes input again.
    EXPECT_EQ(dialog.visible[IDC_CONVERSION_READY], completed);
    EXPECT_EQ(dialog.Text(IDC_CONVERSION_READY), "Conversion is ready");
    EXPECT_TRUE(dialog.inputEnabled);
    EXPECT_EQ(dialog.waitCursorBegins, 1);
    EXPECT_EQ(dialog.waitCursorDepth, 0);
    // Every conversion runs under the wait cursor, with its progress in the ready label's place.
    std::vector<std::string> expectedDuring;
    for (std::size_t i = 0; i < c.converted.size(); ++i)
        expectedDuring.push_back("cursor 1, Converting file " + std::to_string(i + 1) + " of " +
                                 std::to_string(c.paths.size()) + ": 0%");
    EXPECT_EQ(duringConversion, expectedDuring);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertCommandCaseTest, ::testing::ValuesIn(kCommandCases),
                         NameFrom<&CommandCase::name>());

// The same batch can be run again; the label follows the latest command only.
TEST_F(ConvertCommandFixture, ReadyLabelFollowsTheLatestCommand) {
    dialog.fields[IDC_SOURCE_PATH] = PathFromUtf8("a.tsv").native();
    dialog.fields[IDC_DESTINATION_FOLDER] = PathFromUtf8("D:\\Out").native();
    const std::vector<std::filesystem::path> paths = {PathFromUtf8("a.tsv")};
    EXPECT_EQ(command.Run(paths), ConvertCommandOutcome::Completed);
    EXPECT_TRUE(dialog.visible[IDC_CONVERSION_READY]);

    results["a.tsv"] = ConversionResult::NotRecognizable;
    EXPECT_EQ(command.Run(paths), ConvertCommandOutcome::Stopped);
    EXPECT_FALSE(dialog.visible[IDC_CONVERSION_READY]);
    EXPECT_EQ(dialog.waitCursorBegins, 2);
    EXPECT_EQ(dialog.waitCursorDepth, 0);
}

}  // namespace
}  // namespace vemox::test
