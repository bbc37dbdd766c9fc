#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sectioned/export_section.h"

namespace vemox::test {
namespace {

// Rows of every length up to a few chunks, in runs of consecutive lines with gaps between the runs: a
// walk gives back each row's text, where it starts and its own line number, and RowAt the row again
// from where it starts.
TEST(RowStore, WalkGivesEveryRowWithItsLineNumber) {
    RowStore store(RowKeeping::All);
    std::vector<std::string> texts;
    std::vector<std::uint64_t> lines;
    std::uint64_t line = 5;
    for (int i = 0; i < 300; ++i) {
        texts.emplace_back(static_cast<std::size_t>(i % 197), static_cast<char>('a' + i % 26));
        lines.push_back(line);
        store.Append(texts.back(), line);
        line += i % 13 == 12 ? 4 : 1;  // a gap now and then starts a new run
    }
    RowStore::Cursor walk = store.Rows();
    std::size_t at = 0;
    for (RowStore::Row row; walk.Next(row); ++at) {
        ASSERT_LT(at, texts.size());
        EXPECT_EQ(row.text, texts[at]);
        EXPECT_EQ(row.line, lines[at]) << "row " << at;
        EXPECT_EQ(store.RowAt(row.offset), texts[at]);
    }
    EXPECT_EQ(at, texts.size());
    EXPECT_EQ(store.Count(), texts.size());
}

// Zero bytes follow the last row, whatever came before: rows longer than the zeroed stretch, and a row
// taken back out after its parts went in, which leaves its bytes behind.
TEST(RowStore, ZeroBytesFollowTheLastRow) {
    RowStore store(RowKeeping::All);
    const auto zeroAfterLastRow = [&store] {
        const std::string_view past(store.RowBytes(store.Bytes()), RowStore::kReadablePastRow);
        return past.find_first_not_of('\0') == std::string_view::npos;
    };
    std::uint64_t line = 1;
    for (const std::size_t size : {0, 1, 63, 64, 4000, 4096, 9000, 5, 70000, 2}) {
        store.Append(std::string(size, 'r'), line++);
        ASSERT_TRUE(zeroAfterLastRow()) << "after a row of " << size;
        const std::uint64_t start = store.Bytes();
        store.AppendPart(std::string(size + 100, 'd'));
        store.DropRow(start);
        ASSERT_TRUE(zeroAfterLastRow()) << "after a row of " << size + 100 << " taken out";
    }
    EXPECT_EQ(store.RowAt(0), "");
    EXPECT_EQ(store.Count(), 10u);
}

}  // namespace
}  // namespace vemox::test
