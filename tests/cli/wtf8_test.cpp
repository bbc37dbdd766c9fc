/*
 * Checks that WTF-8 encoding of UTF-16 names gives back every unit, paired or unpaired surrogates
 * alike, that well-formed text encodes as plain UTF-8, and that bytes starting no sequence decode
 * to U+FFFD.
 */
#include "cli/wtf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Wtf8, RoundTripsEveryKindOfUnit) {
    const std::u16string cases[] = {
        u"",
        u"plain.tsv",
        u"Pr\u00FCfung \u6E2C\u8A66.vexo",
        u"emoji \U0001F600.tsv",
        std::u16string{u'a', char16_t(0xD800), u'b'},             // unpaired high surrogate
        std::u16string{char16_t(0xDC00), char16_t(0xD83D)},       // low before high, then a lone high
    };
    // Decoding the encoding must return identical units, lone surrogates included.
    for (const std::u16string& wide : cases) EXPECT_EQ(Wtf8ToWide(WideToWtf8(wide)), wide);
}

TEST(Wtf8, ValidTextIsPlainUtf8) {
    EXPECT_EQ(WideToWtf8(u"\u00FC\U0001F600"), "\xC3\xBC\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToWtf8(std::u16string{char16_t(0xD800)}), "\xED\xA0\x80");
}

TEST(Wtf8, BytesThatStartNoSequenceBecomeReplacementCharacters) {
    EXPECT_EQ(Wtf8ToWide("a\xFF" "b\xC3"), std::u16string(u"a\uFFFDb\uFFFD"));
    EXPECT_EQ(Wtf8ToWide("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
}

}  // namespace
