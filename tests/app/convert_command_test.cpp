/*
 * Checks how DialogConvertCommand drives the dialog around a batch. ProgressText builds the
 * progress line, and the fixture wires a FakeDialog and two scripted converters into the command.
 * Each scripted converter notes the ready label, the input state and IsRunning while it runs, so a
 * test can compare what the window showed during each file with its state after Run returns. Run
 * is tested for a full batch, a batch stopped by No, a failed file skipped with Yes, and a missing
 * source or destination. ConvertSelectedFiles is tested alone: it writes the ready text but does
 * not show the label.
 */
#include "app/model/convert_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/model/source_selection.h"
#include "batch/messages.h"
#include "platform/path_text.h"
#include "tests/app/fake_dialog.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::FakeDialog;
using testing_support::PathFromUtf8;

struct ProgressCase {
    std::size_t index;
    std::size_t count;
    std::uint64_t bytesRead;
    std::uint64_t bytesTotal;
    const char* text;
};

// The index is zero-based and shown plus one. The percentage is bytesRead*100/bytesTotal rounded
// down, so 999 of 1000 gives 99, not 100. A zero total, and a read count past the total, both give
// 100%.
TEST(ProgressTextTest, NamesFileOfCountAndPercentRoundedDown) {
    const ProgressCase cases[] = {
        {0, 1, 0, 1000, "Converting file 1 of 1: 0%"},
        {1, 3, 999, 1000, "Converting file 2 of 3: 99%"},
        {2, 3, 1000, 1000, "Converting file 3 of 3: 100%"},
        {0, 2, std::uint64_t{1} << 40, std::uint64_t{1} << 41, "Converting file 1 of 2: 50%"},  // no overflow
        {0, 1, 0, 0, "Converting file 1 of 1: 100%"},       // an empty file is read through at once
        {0, 1, 2048, 1024, "Converting file 1 of 1: 100%"},  // the file grew while it was read
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(ProgressText(c.index, c.count, c.bytesRead, c.bytesTotal), ToNativeText(c.text)) << c.text;
}

// The dialog with a selection and a destination, and stand-in converters that report progress like the
// real ones and note what the window showed meanwhile.
class DialogConvertCommandTest : public ::testing::Test {
protected:
    // The destination field is filled so Run gets past its destination check, and the ready label
    // starts hidden so each test can see whether Run shows it.
    DialogConvertCommandTest() {
        dialog.fields[IDC_DESTINATION_FOLDER] = PathFromUtf8("C:\\out").native();
        dialog.visible[IDC_CONVERSION_READY] = false;
    }

    void Select(const std::vector<const char*>& names) {
        std::vector<std::filesystem::path> selected;
        for (const char* name : names) selected.push_back(PathFromUtf8(name));
        ASSERT_TRUE(ConfirmSourceSelection(selected, sourcePaths, dialog));
    }

    // Notes the label before the first progress call and again after it: 1 MiB of 3 MiB gives 33%.
    // A file whose name starts with "bad" fails with InvalidHeader; every other file converts.
    ConversionResult StandIn(const std::filesystem::path& source, ConversionObserver& observer) {
        // The file name after the last separator of either kind, as the paths are Windows paths everywhere.
        std::string name = PathToUtf8(source);
        // When there is no separator, find_last_of returns npos, and npos + 1 wraps to 0, so the
        // whole name is kept.
        name.erase(0, name.find_last_of("\\/") + 1);
        during.push_back(name + " started: " + dialog.Label());
        observer.OnProgress(1 << 20, 3 << 20);
        during.push_back(name + " block: " + dialog.Label() + (dialog.inputEnabled ? ", input on" : ", input off") +
                         (command.IsRunning() ? ", running" : ", idle"));
        // The repeat still costs one KeepResponsive call, so each file makes four calls (start,
        // two blocks, end), and two files give the 8 checked below.
        observer.OnProgress(1 << 20, 3 << 20);  // the same percentage again
        return name.starts_with("bad") ? ConversionResult::InvalidHeader : ConversionResult::Converted;
    }

    ConverterTable StandIns() {
        // One entry serves both formats, so the tests tell files apart by name only, not by which
        // converter ran.
        const ConverterEntry entry = [this](const std::filesystem::path& source, const std::filesystem::path&,
                                            ConversionObserver& observer) { return StandIn(source, observer); };
        return ConverterTable{.vexo = entry, .tsv = entry};
    }

    FakeDialog dialog;
    std::vector<std::filesystem::path> sourcePaths;
    std::vector<std::string> during;
    // FakeDialog derives from both FakePlatform and DialogControls, so it fills both constructor
    // roles. Members are built in declaration order, so command must come after dialog, which it
    // uses and which StandIns reaches through this.
    DialogConvertCommand command{dialog, dialog, StandIns()};
};

TEST_F(DialogConvertCommandTest, ShowsProgressInReadyLabelsPlaceThenReadyLabel) {
    Select({"C:\\in\\a.tsv", "C:\\in\\b.vexo"});

    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::Completed);

    // Each file starts at 0% with its own index. In the middle of a file the label shows input
    // disabled and the command running.
    EXPECT_EQ(during, (std::vector<std::string>{
                          "a.tsv started: Converting file 1 of 2: 0%",
                          "a.tsv block: Converting file 1 of 2: 33%, input off, running",
                          "b.vexo started: Converting file 2 of 2: 0%",
                          "b.vexo block: Converting file 2 of 2: 33%, input off, running",
                      }));
    // After a completed batch the label switches to the ready text and input comes back.
    EXPECT_EQ(dialog.Label(), "Conversion is ready");
    EXPECT_TRUE(dialog.inputEnabled);
    EXPECT_FALSE(command.IsRunning());
    // Once at each file's start and end and once per block: the window never goes a block without painting.
    EXPECT_EQ(dialog.keepResponsiveCalls, 8);
    EXPECT_TRUE(dialog.shown.empty());
}

TEST_F(DialogConvertCommandTest, BatchStoppedByNoLeavesLabelHidden) {
    // bad.tsv fails first, and the queued false answers No to the continue question.
    Select({"C:\\in\\bad.tsv", "C:\\in\\b.tsv"});
    dialog.answers = {false};

    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::Stopped);

    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"ask: The file C:\\in\\bad.tsv was not converted. The file does "
                                                      "not contain a valid header. Continue converting files?"}));
    // The label had already reached 100% of file 1 when the question came up.
    EXPECT_EQ(dialog.labelAtLastQuestion, "Converting file 1 of 2: 100%");
    EXPECT_EQ(during.size(), 2u);  // b.tsv was not touched
    // On a stopped batch the ready text is written, but the label stays hidden.
    EXPECT_EQ(dialog.Label(), "(hidden)");
    EXPECT_EQ(dialog.Text(IDC_CONVERSION_READY), "Conversion is ready");
    EXPECT_TRUE(dialog.inputEnabled);
}

TEST_F(DialogConvertCommandTest, FailedFileSkippedWithYesStillEndsReady) {
    Select({"C:\\in\\a.tsv", "C:\\in\\bad.vexo"});
    dialog.answers = {true};

    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::Completed);

    // Skipping the failed last file still ends as Completed, so the ready label is shown.
    EXPECT_EQ(dialog.labelAtLastQuestion, "Converting file 2 of 2: 100%");
    EXPECT_EQ(dialog.Label(), "Conversion is ready");
}

TEST_F(DialogConvertCommandTest, MissingSourceOrDestinationConvertsNothing) {
    // A label left visible by an earlier batch is hidden again, even though nothing gets
    // converted.
    dialog.visible[IDC_CONVERSION_READY] = true;  // from an earlier batch
    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::NoSource);
    EXPECT_EQ(dialog.Label(), "(hidden)");

    Select({"C:\\in\\a.tsv"});
    dialog.fields[IDC_DESTINATION_FOLDER].clear();
    EXPECT_EQ(command.Run(sourcePaths), ConvertCommandOutcome::NoDestination);

    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"info: Please select a file to convert.",
                                                      "info: Please select a folder to save converted files."}));
    EXPECT_TRUE(during.empty());
    EXPECT_EQ(dialog.Label(), "(hidden)");
    EXPECT_TRUE(dialog.inputEnabled);
    // Any wait cursor taken on these early exits is released again, so the depth is back at 0.
    EXPECT_EQ(dialog.waitCursorDepth, 0);
}

TEST_F(DialogConvertCommandTest, BatchAloneLeavesLabelHiddenAndInputOn) {
    Select({"C:\\in\\a.tsv"});

    // Called without Run, the batch writes the ready text but leaves the label hidden and input
    // on.
    EXPECT_TRUE(command.ConvertSelectedFiles(sourcePaths));

    EXPECT_EQ(during.front(), "a.tsv started: Converting file 1 of 1: 0%");
    EXPECT_EQ(dialog.Label(), "(hidden)");
    EXPECT_EQ(dialog.Text(IDC_CONVERSION_READY), "Conversion is ready");
    EXPECT_TRUE(dialog.inputEnabled);
}

}  // namespace
