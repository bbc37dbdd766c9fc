// The outcome's compact list of paths gives back each path as it was added, in order.

#include "vemox/output_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <ranges>
#include <vector>

#include "tests/support/test_files.h"

namespace vemox::test {
namespace {

// Checked at compile time, so standard algorithms and range-based loops can walk the list.
static_assert(std::forward_iterator<OutputPaths::Iterator>);
static_assert(std::ranges::forward_range<OutputPaths>);

TEST(OutputPaths, GivesBackEachPathAsAddedInOrder) {
    // Non-ASCII UTF-8, an empty path and one ending in a separator must all come back unchanged.
    const std::vector<std::filesystem::path> added{
        PathFromUtf8("out/Zelvan-P 2024 R2.txt"), PathFromUtf8("Zelvan-\xC3\xA9t\xC3\xA9.txt"), std::filesystem::path(),
        PathFromUtf8("out/sub/"), PathFromUtf8("/abs/Zelvan-P 2024 R2(1).txt")};
    OutputPaths list;
    EXPECT_TRUE(list.empty());
    for (const std::filesystem::path& path : added) list.Add(path);

    ASSERT_EQ(list.size(), added.size());
    // native() compares the exact stored characters, separators included, which path equality
    // would not.
    for (std::size_t index = 0; index < added.size(); ++index) EXPECT_EQ(list[index].native(), added[index].native());
    EXPECT_EQ(std::vector<std::filesystem::path>(list.begin(), list.end()), added);

    const OutputPaths same{added[0], added[1], added[2], added[3], added[4]};
    EXPECT_EQ(list, same);
    // The same characters split otherwise are other paths.
    const OutputPaths joined{PathFromUtf8("out/Zelvan-P 2024 R2.txtZelvan-\xC3\xA9t\xC3\xA9.txt"), added[2], added[3],
                             added[4], std::filesystem::path()};
    // The two lists hold the same characters overall, so equality must depend on where each path
    // ends.
    EXPECT_NE(list, joined);

    // After Clear the list is empty and its begin meets its end.
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

}  // namespace
}  // namespace vemox::test
