// A batch of ".tsv" files through the driver and the real converters, as a front end runs it.

#include <gtest/gtest.h>

#include "batch/batch_driver.h"
#include "batch/file_converter.h"
#include "platform/text_codec.h"
#include "tests/support/exports.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

// The middle file has no AOI-hit column, so the driver asks once whether to go on; the single true
// answer lets it convert the third file, and the batch still ends as RanThrough.
TEST(TsvBatchTest, ConvertsEachFileAndAsksAboutTheOneThatFails) {
    TempFolder folder;
    const std::filesystem::path out = folder / "out";
    std::filesystem::create_directory(out);
    const std::filesystem::path compact = folder / "compact.tsv";
    const std::filesystem::path noAoi = folder / "no aoi.tsv";
    const std::filesystem::path spaced = folder / "spaced.tsv";
    // P1 goes from hit 0 to hit 1 at timestamp 5, which writes one Start. P2 reads 0 at 9 after
    // P1's last hit of 1, which writes one Stop. The leading byte order mark and the CRLF line
    // ends must not change the names "Face" or "P1".
    WriteFile(compact,
              "\xEF\xBB\xBFRecordingName\tRecordingTimestamp\tAOI[Face]Hit\r\nP1\t0\t0\r\nP1\t5\t1\r\nP2\t9\t0\r\n");
    WriteFile(noAoi, "RecordingName\tRecordingTimestamp\r\nP1\t0\r\n");
    // In S1 the first row (hit 1 at 3) only sets the hit state, so the drop to 0 at 4 is the one
    // change written.
    WriteFile(spaced, "Recording name\tRecording timestamp\tAOI hit [Left shelf]\nS1\t3\t1\nS1\t4\t0\n");

    FakePrompts prompts;
    prompts.answers = {true};
    RecordingObserver observer;
    BatchDriver driver(prompts, IntoFolders(), observer);

    EXPECT_EQ(driver.ConvertSelectedFiles({compact, noAoi, spaced}, [&] { return out; }), BatchOutcome::RanThrough);
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"ask: The file " + PathToUtf8(noAoi) +
                                                      " was not converted. The file does not contain any area of "
                                                      "interest defined. Continue converting files?"});
    // Only the failing file hands a detail to the observer.
    EXPECT_EQ(observer.details.size(), 1u);

    // The failed file adds no file, so the folder holds one file per recording of the two
    // converted sources.
    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"Zelvan- P1.txt", "Zelvan- P2.txt", "Zelvan- S1.txt"}));
    EXPECT_EQ(ReadFile(out / "Zelvan- P1.txt"), Opening("", "") + Start("5", "Face"));
    EXPECT_EQ(ReadFile(out / "Zelvan- P2.txt"), Opening("", "") + Stop("9", "Face"));
    EXPECT_EQ(ReadFile(out / "Zelvan- S1.txt"), Opening("", "") + Stop("4", "Left shelf"));
}

}  // namespace
}  // namespace vemox::test
