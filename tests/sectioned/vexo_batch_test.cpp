// ".vexo" files through the batch driver with the real converters, as a front end runs them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_driver.h"
#include "tests/support/exports.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/recording_observer.h"
#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

// Four files: a and b are well formed, and b's upper-case extension must still select the vexo
// converter. c has a line that is neither blank nor a section tag. d comes after c, so it is never
// converted once the driver stops.
TEST(VexoBatch, ConvertsThroughTheDriverAndStopsAtMalformedContent) {
    TempFolder folder;
    const auto output = folder / "out";
    std::filesystem::create_directory(output);
    const std::string good = ExportWithEvents({"3000\t500\tAOI\tVisit\tLogo\tShelf.jpg\t\t"});
    WriteFile(folder / "a.vexo", good);
    WriteFile(folder / "b.VEXO", good);
    WriteFile(folder / "c.vexo", std::string(kVexoHeader) + "\nnot a tag\n");
    WriteFile(folder / "d.vexo", good);

    FakePrompts prompts;
    RecordingObserver observer;
    BatchDriver driver(prompts, IntoFolders(), observer);
    const BatchOutcome outcome = driver.ConvertSelectedFiles(
        {folder / "a.vexo", folder / "b.VEXO", folder / "c.vexo", folder / "d.vexo"}, [&] { return output; });

    // One malformed file stops the whole batch after a single info prompt, and only three results
    // are finished: d never gets one.
    EXPECT_EQ(outcome, BatchOutcome::Stopped);
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"info: The input file contains malformed content."});
    EXPECT_EQ(observer.finished,
              (std::vector<ConversionResult>{ConversionResult::Converted, ConversionResult::Converted,
                                             ConversionResult::MalformedContent}));
    ASSERT_EQ(observer.details.size(), 1u);
    EXPECT_EQ(DetailText(observer.details[0]),
              "line 4: line 4 is neither blank nor a section tag (found \"not a tag\")");
    // a and b yield the same output name, so one of them gets the "(1)" suffix instead of
    // overwriting the other.
    EXPECT_EQ(ListFolder(output), (std::vector<std::string>{"Zelvan-Shelf test 04-03-2021 P01(1).txt",
                                                            "Zelvan-Shelf test 04-03-2021 P01.txt"}));
    // The start mark takes the row's 3000, and the stop mark takes 3000 plus the duration 500.
    EXPECT_EQ(ReadFile(output / "Zelvan-Shelf test 04-03-2021 P01.txt"),
              OpeningLines() +
                  "3000\tLogo - Visit\tStart\tShelf.jpg\t\t\r\n"
                  "3500\tLogo - Visit\tStop\tShelf.jpg\t\t\r\n");
}

}  // namespace
}  // namespace vemox::test
