#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "reading/byte_source.h"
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

}  // namespace
}  // namespace vemox::test
