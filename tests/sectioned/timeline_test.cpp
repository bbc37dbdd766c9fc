#include "sectioned/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vemox::test {
namespace {

// Marks as the event conversion adds them (row by row, "Start" before "Stop"), with times in a few
// sorted runs (one per recording), many equal times and, now and then, times far beyond 32 bits: the
// sort must give ascending times with ties in the order of adding, short timeline or long (sorted by
// one thread or two).
TEST(TimelineTest, SortsByTimeKeepingTheOrderOfAddingAtEqualTimes) {
    std::mt19937_64 random(3);
    for (const std::size_t rows : {0, 1, 7, 2047, 2048, 3000, 50000, 150000}) {
        std::vector<TimelineEntry> marks;
        std::uint64_t clock = 0;
        for (std::size_t row = 0; row < rows; ++row) {
            if (random() % 997 == 0) clock = 0;  // the next recording starts again at 0
            clock += random() % 4;
            const std::uint64_t start = random() % 50 == 0 ? random() : clock;
            marks.push_back(TimelineEntry::Start(start, row * 40));
            marks.push_back(TimelineEntry::Stop(start + random() % 300, row * 40));
        }
        std::vector<TimelineEntry> expected = marks;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const TimelineEntry& a, const TimelineEntry& b) { return a.time < b.time; });
        SortTimeline(marks.data(), marks.data() + marks.size());
        ASSERT_EQ(marks.size(), expected.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            ASSERT_EQ(marks[i].time, expected[i].time) << rows << " rows, mark " << i;
            ASSERT_EQ(marks[i].rowAndKind, expected[i].rowAndKind) << rows << " rows, mark " << i;
        }
    }
}

}  // namespace
}  // namespace vemox::test
