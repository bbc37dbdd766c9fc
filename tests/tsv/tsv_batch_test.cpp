// A batch of ".tsv" files through the driver and the real converters, as a front end runs it.

#include <gtest/gtest.h>

#include "batch/batch_driver.h"
#include "batch/control_ids.h"
#include "batch/converter_table.h"
#include "batch/messages.h"
#include "platform/path_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_files.h"
#include "tests/tsv/tsv_test_support.h"

namespace {

using namespace tsv_testing;
using testing_support::FakePlatform;
using testing_support::ListFolder;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(TsvBatchTest, ConvertsEachFileAndAsksAboutTheOneThatFails) {
    TempFolder folder;
    const std::filesystem::path out = folder / "out";
    std::filesystem::create_directory(out);
    const std::filesystem::path compact = folder / "compact.tsv";
    const std::filesystem::path noAoi = folder / "no aoi.tsv";
    const std::filesystem::path spaced = folder / "spaced.tsv";
    WriteFile(compact,
              "\xEF\xBB\xBFRecordingName\tRecordingTimestamp\tAOI[Face]Hit\r\nP1\t0\t0\r\nP1\t5\t1\r\nP2\t9\t0\r\n");
    WriteFile(noAoi, "RecordingName\tRecordingTimestamp\r\nP1\t0\r\n");
    WriteFile(spaced, "Recording name\tRecording timestamp\tAOI hit [Left shelf]\nS1\t3\t1\nS1\t4\t0\n");

    FakePlatform platform;
    platform.fields[IDC_SOURCE_PATH] = ToNativeText("three files");
    platform.fields[IDC_DESTINATION_FOLDER] = out.native();
    platform.answers = {true};
    DetailRecorder recorder;
    BatchDriver driver(platform, StandardConverters(), recorder);

    EXPECT_EQ(driver.RunConvertCommand({compact, noAoi, spaced}), ConvertCommandOutcome::Completed);
    EXPECT_EQ(platform.shown, std::vector<std::string>{"ask: The file " + PathToUtf8(noAoi) +
                                                       " was not converted. The file does not contain any area of "
                                                       "interest defined. Continue converting files?"});
    EXPECT_TRUE(platform.visible[IDC_CONVERSION_READY]);
    EXPECT_EQ(recorder.details.size(), 1u);

    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"Zelvan- P1.txt", "Zelvan- P2.txt", "Zelvan- S1.txt"}));
    EXPECT_EQ(ReadFile(out / "Zelvan- P1.txt"), Opening("", "") + Start("5", "Face"));
    EXPECT_EQ(ReadFile(out / "Zelvan- P2.txt"), Opening("", "") + Stop("9", "Face"));
    EXPECT_EQ(ReadFile(out / "Zelvan- S1.txt"), Opening("", "") + Stop("4", "Left shelf"));
}

}  // namespace
