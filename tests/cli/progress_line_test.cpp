/*
 * Checks FormatProgress, which renders one status line from a ProgressState and a terminal width.
 * Also checks ProgressLine, which draws that line over itself with a carriage return, throttled by
 * a clock that the test injects, and can erase it.
 */
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vemox::test {
namespace {

TEST(FormatProgress, ShowsFileCountPercentAndThroughput) {
    // File index 1 shows as 2 of 5; 450 MB of 1000 MB is 45%, and 450 MB over 3 seconds is 150.0
    // MB/s.
    const ProgressState state{1, 5, "recording.tsv", 450'000'000, 1'000'000'000, 3.0};
    EXPECT_EQ(FormatProgress(state, 80), "[2/5] recording.tsv   45%  150.0 MB/s");
}

TEST(FormatProgress, UnknownSizeShowsNoPercentAndAGrownFileStopsAt100) {
    EXPECT_EQ(FormatProgress({0, 1, "a.vexo", 2'000'000, 0, 1.0}, 80), "[1/1] a.vexo  2.0 MB/s");
    // Reading 300 bytes of 200 is capped at 100%, and an elapsed time of 0 gives 0.0 MB/s.
    EXPECT_EQ(FormatProgress({0, 1, "a.vexo", 300, 200, 0}, 80), "[1/1] a.vexo  100%  0.0 MB/s");
}

TEST(FormatProgress, LongNamesAreShortenedFromTheFrontToFitTheTerminal) {
    const ProgressState state{0, 2, "a-very-long-recording-name-\xC3\xBC\xC3\xBC.tsv", 1, 2, 1.0};
    // The line is held to the width minus one column: 39 columns here, counting each two-byte
    // letter as one, with the cut made at the front behind three dots and the letters kept whole.
    EXPECT_EQ(FormatProgress(state, 40), "[1/2] ...ng-name-\xC3\xBC\xC3\xBC.tsv   50%  0.0 MB/s");
    EXPECT_LE(FormatProgress(state, 10).size(), 9u);
}

TEST(ProgressLine, DrawsOnlyAfterAMomentAtMostTenTimesASecondAndErasesItself) {
    using namespace std::chrono_literals;
    std::ostringstream out;
    ProgressLine::Clock::time_point now{};
    ProgressLine line(out, true, 80, [&now] { return now; });
    line.StartFile(0, 2, "dir/a.tsv");
    // At 200 ms nothing is drawn yet; by 500 ms the line appears, showing only the file name, and
    // 50 MB over half a second gives 100.0 MB/s.
    now += 200ms;
    line.Update(10'000'000, 100'000'000);
    EXPECT_EQ(out.str(), "") << "work that lasts a moment shows nothing";
    now += 300ms;
    line.Update(50'000'000, 100'000'000);
    EXPECT_EQ(out.str(), "\r[1/2] a.tsv   50%  100.0 MB/s");
    out.str("");
    now += 50ms;
    line.Update(55'000'000, 100'000'000);
    EXPECT_EQ(out.str(), "") << "redrawn at most every 100 ms";
    now += 450ms;
    line.Update(100'000'000, 100'000'000);
    EXPECT_EQ(out.str(), "\r[1/2] a.tsv  100%  100.0 MB/s");
    out.str("");
    line.Erase();
    EXPECT_EQ(out.str(), "\r" + std::string(std::string_view("[1/2] a.tsv  100%  100.0 MB/s").size(), ' ') + "\r");
    out.str("");
    line.Erase();
    EXPECT_EQ(out.str(), "") << "nothing left to erase";
}

TEST(ProgressLine, DisabledLineWritesNothing) {
    std::ostringstream out;
    ProgressLine line(out, false, 80);
    line.StartFile(0, 1, "a.tsv");
    line.Update(1, 2);
    line.Erase();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace vemox::test
