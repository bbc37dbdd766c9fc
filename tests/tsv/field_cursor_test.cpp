/*
 * Checks the tab scanning behind FieldCursor against plain reference code, on random input from
 * fixed seeds, so every run sees the same cases. One test compares both tab masks and the bit
 * count with a mask built byte by byte. The other splits random lines with NaiveFields and asks
 * the cursor for a rising series of field indexes.
 */
#include "tsv/field_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Fields by the plain rule: split at tabs; an empty line has none, a final tab adds none.
std::vector<std::string> NaiveFields(const std::string& line) {
    // For example, "a\t" gives ["a"], "\ta" gives ["", "a"], and "" gives no fields.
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
    // The tab appears twice among nine entries, so about two bytes in nine are tabs.
    const char alphabet[] = {'\t', '\t', 'a', '\0', '\x89', '\x08', '\x0A', '\xFF', '\x19'};
    for (int round = 0; round < 2000; ++round) {
        char chunk[tab_scan::kChunk];
        std::uint64_t expected = 0;
        std::size_t tabs = 0;
        for (std::size_t i = 0; i < tab_scan::kChunk; ++i) {
            chunk[i] = alphabet[random() % sizeof alphabet];
            if (chunk[i] == '\t') {
                // Bit i stands for byte i of the chunk.
                expected |= std::uint64_t{1} << i;
                ++tabs;
            }
        }
        ASSERT_EQ(tab_scan::TabMaskPortable(chunk), expected);
        ASSERT_EQ(tab_scan::TabMask(chunk), expected);
        ASSERT_EQ(tab_scan::CountBits(expected), tabs);
    }
}

TEST(FieldCursorTest, FindsTheSameFieldsAsAPlainSplit) {
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        // Lengths across several 64-byte chunks, tabs dense or sparse.
        const std::size_t length = random() % 300;
        // A tab comes with a chance of 1 in tabShare, so tabShare 1 gives a line made only of
        // tabs.
        const unsigned tabShare = 1 + random() % 8;
        std::string line;
        for (std::size_t i = 0; i < length; ++i) {
            line += random() % tabShare == 0 ? '\t' : static_cast<char>('a' + random() % 3);
        }
        const std::vector<std::string> fields = NaiveFields(line);

        // Visit a random rising selection of field indexes, sometimes past the last field.
        FieldCursor cursor(line);
        // The walk starts at field 0, 1 or 2, so leading fields are sometimes skipped as well.
        std::size_t index = random() % 3;
        for (;;) {
            const bool exists = index < fields.size();
            ASSERT_EQ(cursor.MoveTo(index), exists) << "line '" << line << "' field " << index;
            if (!exists) break;
            // One visit in four skips Field, so MoveTo is also tested across fields that are
            // passed over without being read.
            if (random() % 4 != 0) {
                ASSERT_EQ(cursor.Field(), fields[index]) << "line '" << line << "' field " << index;
            }
            // The step is usually to the next field, but one step in three jumps up to 79 fields
            // further, which can go past the last field.
            index += 1 + (random() % 3 == 0 ? random() % 80 : 0);
        }
    }
}

}  // namespace
