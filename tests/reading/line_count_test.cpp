#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reading/byte_source.h"
#include "reading/line_filter.h"
#include "scan/byte_classes.h"

namespace vemox::test {
namespace {

// The rule byte by byte: every LF counts until one is followed, within the block, by white space.
LineCount PlainLineCount(const std::string& block) {
    LineCount count;
    count.counted = true;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] != '\n') continue;
        ++count.lineEnds;
        if (i + 1 < block.size() && IsCWhiteSpace(block[i + 1])) return count;
        count.afterLastLineEnd = i + 1;
    }
    count.lineMayBeBlank = false;
    return count;
}

// Blocks of every length around the 64-byte chunks, line ends sparse or dense, white space rare or
// common, so that a blank line may start anywhere: inside a chunk, at a chunk's edge, or nowhere.
TEST(CountLineEnds, AgreesWithTheRuleByteByByte) {
    std::mt19937 random(3);
    for (int round = 0; round < 20000; ++round) {
        const std::size_t size = random() % 400;
        const unsigned lineShare = 1 + random() % 40;
        const unsigned spaceShare = 2 + random() % 400;
        std::string block(size, 'x');
        for (char& byte : block) {
            if (random() % lineShare == 0) byte = '\n';
            else if (random() % spaceShare == 0) byte = " \t\v\f\r"[random() % 5];
            else if (random() % 7 == 0) byte = static_cast<char>(random());
        }
        const LineCount expected = PlainLineCount(block);
        const LineCount counted = CountLineEnds(block.data(), block.size());
        ASSERT_TRUE(counted.counted);
        ASSERT_EQ(counted.lineMayBeBlank, expected.lineMayBeBlank) << round;
        ASSERT_EQ(counted.lineEnds, expected.lineEnds) << round;
        if (!expected.lineMayBeBlank) {
            ASSERT_EQ(counted.afterLastLineEnd, expected.afterLastLineEnd) << round;
        }
    }
}

// Keeps the tab masks that it is given, and marks nothing.
class TabKeeper final : public LineFilter {
public:
    void Mark(const char* /*data*/, std::size_t size, const BlockTabs& tabs,
              std::vector<std::uint32_t>& /*lineEnds*/) const override {
        kept.assign(tabs.masks, tabs.masks + (size + 63) / 64 + 1);
        keptBefore.assign(tabs.before, tabs.before + (size + 63) / 64 + 1);
    }
    mutable std::vector<std::uint64_t> kept;
    mutable std::vector<std::uint32_t> keptBefore;
};

// The index against a plain search, on blocks of every length around the chunks, from no line end to
// nothing but line ends (a chunk of 64), with and without the tab masks; and the most line ends that
// an index holds.
TEST(IndexLineEnds, AgreesWithAPlainSearch) {
    std::mt19937 random(5);
    std::vector<std::uint32_t> lineEnds;
    for (int round = 0; round < 20000; ++round) {
        // Now and then a large block, and one around a source block's size with the tab masks: the
        // masks of a larger block are not the ones that a thread keeps for the next.
        const std::size_t size = round % 1000 == 0   ? random() % 300000
                                 : round % 1000 == 1 ? kSourceBlockSize - 500 + random() % 1000
                                                     : random() % 400;
        const unsigned lineShare = 1 + random() % 70;
        std::string block(size, 'x');
        for (char& byte : block) {
            if (random() % lineShare == 0) byte = '\n';
            else if (random() % 5 == 0) byte = '\t';
        }
        std::vector<std::uint32_t> expected;
        std::vector<std::uint64_t> tabs((size + 63) / 64 + 1);
        std::vector<std::uint32_t> tabsBefore((size + 63) / 64 + 1);
        for (std::size_t i = 0; i < size; ++i) {
            if (block[i] == '\n') expected.push_back(static_cast<std::uint32_t>(i));
            if (block[i] == '\t') tabs[i / 64] |= std::uint64_t{1} << (i % 64);
        }
        for (std::size_t word = 1; word < tabsBefore.size(); ++word)
            tabsBefore[word] = tabsBefore[word - 1] + static_cast<std::uint32_t>(std::popcount(tabs[word - 1]));
        const TabKeeper keeper;
        const bool withTabs = round % 2 == 1;
        lineEnds.assign(3, 7);  // whatever was there goes
        const bool indexed = IndexLineEnds(block.data(), size, withTabs ? &keeper : nullptr, lineEnds);
        ASSERT_EQ(indexed, expected.size() <= kMostIndexedLineEnds) << round;
        if (!indexed) {
            ASSERT_TRUE(lineEnds.empty()) << round;
            continue;
        }
        ASSERT_EQ(lineEnds, expected) << round;
        if (withTabs) {
            ASSERT_EQ(keeper.kept, tabs) << round;
            ASSERT_EQ(keeper.keptBefore, tabsBefore) << round;
        }
    }
    for (const std::size_t ends : {kMostIndexedLineEnds, kMostIndexedLineEnds + 1}) {
        const std::string block(ends, '\n');
        EXPECT_EQ(IndexLineEnds(block.data(), block.size(), nullptr, lineEnds), ends == kMostIndexedLineEnds);
        EXPECT_EQ(lineEnds.size(), ends == kMostIndexedLineEnds ? ends : 0);
    }
}

}  // namespace
}  // namespace vemox::test
