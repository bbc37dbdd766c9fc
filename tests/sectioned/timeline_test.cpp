#include "sectioned/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vemox::test {
namespace {

// Marks as the event conversion adds them (row by row, "Start" before "Stop"), with times in a few
// sorted runs (one per recording) and many equal times: the sort must give ascending times with ties in
// the order of adding, short timeline or long (sorted by one thread or two). Times and row offsets that
// fit in 32 bits are sorted packed in the timeline's own buffer; a time or an offset past 32 bits (the
// highest that fit, and the least that do not) has them sorted through a second buffer.
TEST(TimelineTest, SortsByTimeKeepingTheOrderOfAddingAtEqualTimes) {
    struct Case {
        const char* what;
        std::uint64_t farTime;  // now and then a time this far, or never (0)
        std::uint64_t rowStep;  // bytes between row offsets
    };
    constexpr std::uint64_t k32 = std::uint64_t{1} << 32;
    const Case cases[] = {
        {"times and offsets within 32 bits", 0, 40},
        {"times up to the highest of 32 bits", k32 - 1, 40},
        {"a time past 32 bits now and then", k32, 40},
        {"times far beyond 32 bits", ~std::uint64_t{0} >> 1, 40},
        {"offsets past 32 bits", 0, 20000},
    };
    std::mt19937_64 random(3);
    for (const Case& c : cases) {
        for (const std::size_t rows : {0, 1, 7, 2047, 2048, 3000, 50000, 150000}) {
            std::vector<TimelineEntry> marks;
            std::uint64_t clock = 0;
            for (std::size_t row = 0; row < rows; ++row) {
                if (random() % 997 == 0) clock = 0;  // the next recording starts again at 0
                clock += random() % 4;
                const bool far = c.farTime != 0 && random() % 50 == 0;
                const std::uint64_t start = far ? c.farTime - random() % 2 * 300 : clock;
                const std::uint64_t length = far ? random() % (c.farTime - start + 1) : random() % 300;
                marks.push_back(TimelineEntry::Start(start, row * c.rowStep));
                marks.push_back(TimelineEntry::Stop(start + length, row * c.rowStep));
            }
            std::vector<TimelineEntry> expected = marks;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const TimelineEntry& a, const TimelineEntry& b) { return a.time < b.time; });
            SortTimeline(marks.data(), marks.data() + marks.size());
            ASSERT_EQ(marks.size(), expected.size());
            for (std::size_t i = 0; i < marks.size(); ++i) {
                ASSERT_EQ(marks[i].time, expected[i].time) << c.what << ", " << rows << " rows, mark " << i;
                ASSERT_EQ(marks[i].rowAndKind, expected[i].rowAndKind) << c.what << ", " << rows << " rows, mark " << i;
            }
        }
    }
}

}  // namespace
}  // namespace vemox::test
