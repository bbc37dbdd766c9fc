#include "reading/field_cursor.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

namespace vemox::test {
namespace {

using namespace std::string_literals;

// Fields by the plain rule: split at tabs; an empty line has none, a final tab adds none.
std::vector<std::string> NaiveFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return fields;
}

// Every kernel this build has is tested here, whatever level the process runs at; a kernel the
// processor cannot run is skipped.
template <class... Kernels>
::testing::Types<Kernels...> AsTestTypes(KernelList<Kernels...>);
using Kernels = decltype(AsTestTypes(ScanKernels{}));

template <class Scan>
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ScanLevelOffered(Scan::kLevel)) GTEST_SKIP() << "this processor lacks " << Scan::kLevel.name;
    }
};
TYPED_TEST_SUITE(KernelTest, Kernels);

// Masks of every byte sought, of white space, tab counts and bit picking, against plain answers.
TYPED_TEST(KernelTest, MasksMarkExactlyTheBytesSought) {
    using Scan = TypeParam;
    std::mt19937 random(7);
    const char alphabet[] = {'\t', '\t', 'a', '\0',   '\x89', '\x08', '\n',   '\v',
                             '\f', '\r', ' ', '\x0E', '\xFF', '\x19', '\x1F', '!'};
    for (int round = 0; round < 2000; ++round) {
        char chunk[kScanChunk];
        for (char& byte : chunk) byte = alphabet[random() % sizeof alphabet];
        for (const char sought : {'\t', 'a', '\n', '\xFF', '\0'}) {
            std::uint64_t expected = 0;
            for (std::size_t i = 0; i < kScanChunk; ++i) expected |= std::uint64_t{chunk[i] == sought} << i;
            ASSERT_EQ(Scan::Mask(chunk, sought), expected);
            if (sought == '\t') {
                ASSERT_EQ(Scan::CountTabs(chunk), static_cast<std::size_t>(std::popcount(expected)));
            }
        }
        std::uint64_t spaces = 0;
        for (std::size_t i = 0; i < kScanChunk; ++i) spaces |= std::uint64_t{IsCWhiteSpace(chunk[i])} << i;
        ASSERT_EQ(Scan::SpaceMask(chunk), spaces);
        const std::uint64_t bits = (std::uint64_t{random()} << 32) ^ random();
        ASSERT_EQ(Scan::Popcount(bits), static_cast<std::size_t>(std::popcount(bits)));
        const std::size_t drop = bits == 0 ? 0 : random() % static_cast<std::size_t>(std::popcount(bits));
        std::uint64_t dropped = bits;
        for (std::size_t i = 0; i < drop; ++i) dropped &= dropped - 1;
        ASSERT_EQ(Scan::DropLowest(bits, drop), dropped);
    }
}

TYPED_TEST(KernelTest, FieldCursorFindsTheSameFieldsAsAPlainSplit) {
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        // Lengths across several 64-byte chunks, tabs dense or sparse.
        const std::size_t length = random() % 300;
        const unsigned tabShare = 1 + random() % 8;
        std::string line;
        for (std::size_t i = 0; i < length; ++i) {
            line += random() % tabShare == 0 ? '\t' : static_cast<char>('a' + random() % 3);
        }
        const std::vector<std::string> fields = NaiveFields(line);

        // Visit a random rising selection of field indexes, sometimes past the last field.
        BasicFieldCursor<TypeParam> cursor(line);
        std::size_t index = random() % 3;
        for (;;) {
            const bool exists = index < fields.size();
            ASSERT_EQ(cursor.MoveTo(index), exists) << "line '" << line << "' field " << index;
            if (!exists) break;
            if (random() % 4 != 0) {
                ASSERT_EQ(cursor.Field(), fields[index]) << "line '" << line << "' field " << index;
            }
            index += 1 + (random() % 3 == 0 ? random() % 80 : 0);
        }
    }
}

// Runs of short fields taken at once agree with the plain split: taken exactly when every field of the
// run exists and is empty or one byte long, with a bit for each "1", and the walk goes on as if field by
// field.
TYPED_TEST(KernelTest, FieldCursorTakesRunsOfShortFieldsAsAPlainSplitSays) {
    std::mt19937 random(5);
    for (int round = 0; round < 5000; ++round) {
        // Mostly one-byte and empty fields, a few longer; lines short and long, with or without a final
        // tab. Some lines hold no empty field, some mostly empty ones.
        std::string line;
        const std::size_t fieldCount = random() % 120;
        const unsigned emptyShare = random() % 3 == 0 ? 0 : random() % 12;
        for (std::size_t k = 0; k < fieldCount; ++k) {
            if (k > 0) line += '\t';
            const unsigned kind = random() % 20;
            line += kind < emptyShare ? "" : kind == 19 ? "11" : kind % 3 == 0 ? "x" : kind % 2 == 0 ? "1" : "0";
        }
        if (random() % 5 == 0) line += '\t';
        const std::vector<std::string> fields = NaiveFields(line);

        BasicFieldCursor<TypeParam> cursor(line);
        std::size_t index = random() % 3;
        while (cursor.MoveTo(index)) {
            const std::size_t count = 1 + random() % FieldCursor::kMostShortFields;
            bool expected = index + count <= fields.size();
            std::uint64_t expectedOnes = 0;
            for (std::size_t i = 0; expected && i < count; ++i) {
                expected = fields[index + i].size() <= 1;
                expectedOnes |= std::uint64_t{fields[index + i] == "1"} << i;
            }
            std::uint64_t ones = 0;
            ASSERT_EQ(cursor.TakeShortFields(count, ones), expected) << "line '" << line << "' field " << index;
            if (expected) {
                ASSERT_EQ(ones, expectedOnes) << "line '" << line << "' field " << index;
                index += count - 1;
            }
            ASSERT_EQ(cursor.Field(), fields[index]) << "line '" << line << "' field " << index;
            index += 1 + (random() % 4 == 0 ? random() % 40 : 0);
        }
        ASSERT_GE(index, fields.size());
    }
}

TEST(SplitFields, CutsAtEveryTab) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"", {}},           {" ", {" "}},     {"a\t\tb", {"a", "", "b"}},         {"a\tb\t", {"a", "b", ""}},
        {"\ta", {"", "a"}}, {"\t", {"", ""}}, {"x\0y\t\xff"s, {"x\0y"s, "\xff"}},
    };
    std::vector<std::string_view> fields = {"left over"};
    for (const Case& c : cases) {
        SplitFields(c.line, fields);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
    }
}

// Lines of several 64-byte chunks, tabs anywhere (first and last byte included): the same fields as a
// plain split, also when the bytes after the line (here all tabs) may be read.
TEST(SplitFields, LongLinesSplitAsAPlainSplitSays) {
    std::mt19937 random(9);
    std::vector<std::string_view> fields;
    for (int round = 0; round < 3000; ++round) {
        std::string line(random() % 300, 'x');
        for (char& c : line) {
            if (random() % 5 == 0) c = '\t';
        }
        std::vector<std::string> expected;
        if (!line.empty()) {
            std::size_t start = 0;
            for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
                expected.push_back(line.substr(start, tab - start));
            expected.push_back(line.substr(start));
        }
        SplitFields(line, fields);
        ASSERT_EQ(std::vector<std::string>(fields.begin(), fields.end()), expected) << line;
        const std::string padded = line + std::string(kScanChunk, '\t');
        SplitFields(std::string_view(padded).substr(0, line.size()), fields, padded.size());
        ASSERT_EQ(std::vector<std::string>(fields.begin(), fields.end()), expected) << line;
    }
}

}  // namespace
}  // namespace vemox::test
