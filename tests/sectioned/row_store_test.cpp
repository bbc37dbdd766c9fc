#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sectioned/export_section.h"

namespace vemox::test {
namespace {

// Rows in runs of consecutive lines with gaps between the runs: a walk from any row start (the part a
// helper thread takes) sees the same rows with the same line numbers as a walk from the start, and
// every offset leads to the row start at or after it.
TEST(RowStore, PartsFromAnyRowStartKeepTheirLineNumbers) {
    RowStore store(RowKeeping::All);
    std::uint64_t line = 5;
    for (int i = 0; i < 300; ++i) {
        store.Append(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)), line);
        line += i % 13 == 12 ? 4 : 1;  // a gap now and then starts a new run
    }
    std::vector<RowStore::Row> all;
    RowStore::Cursor whole = store.Rows();
    for (RowStore::Row row; whole.Next(row);) all.push_back(row);
    ASSERT_EQ(all.size(), 300u);

    for (std::size_t first = 0; first < all.size(); ++first) {
        for (const std::size_t end : {first + 1, (first + all.size()) / 2 + 1, all.size()}) {
            const std::uint64_t to = end < all.size() ? all[end].offset : store.Bytes();
            RowStore::Cursor part = store.Rows(all[first].offset, to);
            std::size_t at = first;
            for (RowStore::Row row; part.Next(row); ++at) {
                ASSERT_LT(at, end);
                EXPECT_EQ(row.text, all[at].text);
                EXPECT_EQ(row.offset, all[at].offset);
                ASSERT_EQ(row.line, all[at].line) << "part from row " << first;
            }
            EXPECT_EQ(at, end);
        }
    }
    std::size_t next = 0;
    for (std::uint64_t offset = 0; offset <= store.Bytes(); ++offset) {
        while (next < all.size() && all[next].offset < offset) ++next;
        ASSERT_EQ(store.RowStartAtOrAfter(offset), next < all.size() ? all[next].offset : store.Bytes()) << offset;
    }
}

}  // namespace
}  // namespace vemox::test
