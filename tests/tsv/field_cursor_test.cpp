#include "tsv/field_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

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

TEST(FieldCursorTest, BothTabMasksMarkExactlyTheTabs) {
    std::mt19937 random(7);
    const char alphabet[] = {'\t', '\t', 'a', '\0', '\x89', '\x08', '\x0A', '\xFF', '\x19'};
    for (int round = 0; round < 2000; ++round) {
        char chunk[tab_scan::kChunk];
        std::uint64_t expected = 0;
        std::size_t tabs = 0;
        for (std::size_t i = 0; i < tab_scan::kChunk; ++i) {
            chunk[i] = alphabet[random() % sizeof alphabet];
            if (chunk[i] == '\t') {
                expected |= std::uint64_t{1} << i;
                ++tabs;
            }
        }
        ASSERT_EQ(tab_scan::TabMaskPortable(chunk), expected);
        ASSERT_EQ(tab_scan::TabMask(chunk), expected);
        std::uint64_t ones = 0;
        for (std::size_t i = 0; i < tab_scan::kChunk; ++i) ones |= std::uint64_t{chunk[i] == 'a'} << i;
        ASSERT_EQ(tab_scan::ByteMaskPortable(chunk, 'a'), ones);
        ASSERT_EQ(tab_scan::ByteMask(chunk, 'a'), ones);
        ASSERT_EQ(tab_scan::CountBits(expected), tabs);
        ASSERT_EQ(tab_scan::CountTabs(chunk), tabs);
    }
}

TEST(FieldCursorTest, FindsTheSameFieldsAsAPlainSplit) {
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
        FieldCursor cursor(line);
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

// Runs of one-byte fields taken at once agree with the plain split: taken exactly when every field of
// the run exists and is one byte long, with a bit for each "1", and the walk goes on as if field by field.
TEST(FieldCursorTest, TakesRunsOfSingleByteFieldsAsAPlainSplitSays) {
    std::mt19937 random(5);
    for (int round = 0; round < 5000; ++round) {
        // Mostly one-byte fields, some empty or longer; lines short and long, with or without a final tab.
        std::string line;
        const std::size_t fieldCount = random() % 120;
        for (std::size_t k = 0; k < fieldCount; ++k) {
            if (k > 0) line += '\t';
            const unsigned kind = random() % 20;
            line += kind == 0 ? "" : kind == 1 ? "11" : kind < 10 ? "1" : kind < 18 ? "0" : "x";
        }
        if (random() % 5 == 0) line += '\t';
        const std::vector<std::string> fields = NaiveFields(line);

        FieldCursor cursor(line);
        std::size_t index = random() % 3;
        while (cursor.MoveTo(index)) {
            const std::size_t count = 1 + random() % FieldCursor::kMostSingleByteFields;
            bool expected = index + count <= fields.size();
            std::uint64_t expectedOnes = 0;
            for (std::size_t i = 0; expected && i < count; ++i) {
                expected = fields[index + i].size() == 1;
                expectedOnes |= std::uint64_t{fields[index + i] == "1"} << i;
            }
            std::uint64_t ones = 0;
            ASSERT_EQ(cursor.TakeSingleByteFields(count, ones), expected) << "line '" << line << "' field " << index;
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

}  // namespace
