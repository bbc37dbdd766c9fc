/*
 * Tests the text conversions used for names and messages: sanitizing bytes to valid UTF-8, turning
 * a path into UTF-8, WTF-8 round trips of UTF-16, and widening name bytes to UTF-16 with a
 * Windows-1252 fallback. Path tests differ by platform, since a Windows path holds UTF-16 units
 * and a POSIX path holds bytes. The boolean given to Utf16ToUtf8 and Utf8ToUtf16 selects how lone
 * surrogates are handled: with true one keeps its own three bytes, with false it becomes U+FFFD.
 */
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_names.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;

// Paths and bytes shown in messages and details are always valid UTF-8: each byte of a broken sequence
// becomes U+FFFD, valid text is kept.
TEST(TextCodecTest, SanitizeUtf8KeepsValidTextAndReplacesEachBadByte) {
    // The UTF-8 form of U+FFFD; each rejected input byte becomes one copy of it, so a bad sequence
    // of n bytes yields n copies.
    const std::string bad = "\xEF\xBF\xBD";
    // The first case uses the s suffix to keep an embedded NUL, so sanitizing must go by the
    // string's length and not stop at NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"plain ascii\t\0"s, "plain ascii\t\0"s},
        {"R\xC3\xA9sultats-\xE8\xA6\xB3 \xF0\x9F\x98\x80", "R\xC3\xA9sultats-\xE8\xA6\xB3 \xF0\x9F\x98\x80"},
        {"Jos\xE9", "Jos" + bad},
        {"\xC0\x80", bad + bad},                      // overlong
        {"\xED\xA0\x80", bad + bad + bad},            // encoded surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // beyond U+10FFFF
        {"a\xE8\xA6", "a" + bad + bad},               // cut short
        {"\xFF\xFE", bad + bad},
        {"", ""},
    };
    // The raw input is printed when a case fails.
    for (const auto& [input, expected] : cases) EXPECT_EQ(SanitizeUtf8(input), expected) << input;
}

TEST(TextCodecTest, PathToUtf8) {
#ifdef _WIN32
    // A valid surrogate pair becomes one four-byte sequence.
    EXPECT_EQ(PathToUtf8(std::filesystem::path(L"C:\\R\u00E9sultats\\\u89B3.txt")),
              "C:\\R\xC3\xA9sultats\\\xE8\xA6\xB3.txt");
    EXPECT_EQ(PathToUtf8(std::filesystem::path(std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b'})),
              "a\xF0\x9F\x98\x80"
              "b");
    // Here unpaired surrogates each become U+FFFD, unlike the WTF-8 form tested below.
    EXPECT_EQ(PathToUtf8(std::filesystem::path(std::wstring{L'a', wchar_t(0xD800), L'b', wchar_t(0xDC00)})),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
#else
    EXPECT_EQ(PathToUtf8(std::filesystem::path("/data/R\xC3\xA9sultats/\xE8\xA6\xB3.txt")),
              "/data/R\xC3\xA9sultats/\xE8\xA6\xB3.txt");
    // A byte that is not valid UTF-8 in a POSIX path is replaced, not passed on.
    EXPECT_EQ(PathToUtf8(std::filesystem::path("/data/Jos\xE9.tsv")), "/data/Jos\xEF\xBF\xBD.tsv");
#endif
}

// Windows names in WTF-8 and back: valid text is plain UTF-8, an unpaired surrogate keeps its own three
// bytes, so every name comes back as it was.
TEST(TextCodecTest, Wtf8RoundTripsEveryKindOfUnit) {
    const std::u16string cases[] = {
        u"",
        u"plain.tsv",
        u"Pr\u00FCfung \u6E2C\u8A66.vexo",
        u"emoji \U0001F600.tsv",
        std::u16string{u'a', char16_t(0xD800), u'b'},        // unpaired high surrogate
        std::u16string{char16_t(0xDC00), char16_t(0xD83D)},  // low before high, then a lone high
    };
    for (const std::u16string& wide : cases)
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(wide, true), InvalidByte::Replace, true), wide);
    EXPECT_EQ(Utf16ToUtf8(u"\u00FC\U0001F600", true), "\xC3\xBC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD800)}, true), "\xED\xA0\x80");
    // With false the same lone surrogate becomes U+FFFD, so the output is strict UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD800)}, false), "\xEF\xBF\xBD");
}

TEST(TextCodecTest, BytesThatStartNoSequenceBecomeReplacementCharacters) {
    // Each stray byte, a lead byte cut off at the end included, gives one U+FFFD; the literal is
    // split so that the b is not read as part of the hex escape before it.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b\xC3",
                          InvalidByte::Replace, true),
              std::u16string(u"a\uFFFDb\uFFFD"));
    // An overlong form is rejected byte by byte, two bytes giving two replacements.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF", InvalidByte::Replace, true), std::u16string(u"\uFFFD\uFFFD"));  // overlong
}

// Name bytes become UTF-16 units for a Windows file name: UTF-8 where valid, Windows-1252 otherwise.
struct WidenCase {
    const char* what;
    std::string bytes;
    std::wstring wide;
};
// Names a case by its label in gtest output.
void PrintTo(const WidenCase& c, std::ostream* os) { *os << c.what; }

class Windows1252FallbackTest : public ::testing::TestWithParam<WidenCase> {};

TEST_P(Windows1252FallbackTest, DecodesUtf8OrWindows1252) {
    const WidenCase& c = GetParam();
    // InvalidByte::Windows1252 decodes each byte outside a valid UTF-8 sequence as its
    // Windows-1252 character instead of U+FFFD.
    const std::u16string wide = Utf8ToUtf16(c.bytes, InvalidByte::Windows1252);
    // The sizes are checked first so the loop below never indexes past either string.
    ASSERT_EQ(wide.size(), c.wide.size()) << c.what;
    for (std::size_t i = 0; i < wide.size(); ++i)
        EXPECT_EQ(static_cast<unsigned>(wide[i]), static_cast<unsigned>(c.wide[i])) << c.what << " at " << i;
}

// The 1252 specials map to other characters, undefined 1252 bytes keep their own value, and every
// malformed sequence falls back byte by byte, after which valid UTF-8 is decoded again; "broken
// then valid" splits its literal to end the hex escape before the a.
INSTANTIATE_TEST_SUITE_P(Cases, Windows1252FallbackTest,
                         ::testing::Values(WidenCase{"ascii", "Zelvan-a b.txt", L"Zelvan-a b.txt"},
                                           WidenCase{"control bytes", "\x01\x1F\x7F", L"\x01\x1F\x7F"},
                                           WidenCase{"two-byte utf-8", "R\xC3\xA9sultats", L"R\u00E9sultats"},
                                           WidenCase{"three-byte utf-8", "\xE8\xA6\xB3\xE5\xAF\x9F", L"\u89B3\u5BDF"},
                                           WidenCase{"four-byte utf-8 to a surrogate pair", "\xF0\x9F\x98\x80",
                                                     std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
                                           WidenCase{"lone latin-1 byte", "Jos\xE9", L"Jos\u00E9"},
                                           WidenCase{"1252 specials", "\x80\x8A\x9F", L"\u20AC\u0160\u0178"},
                                           WidenCase{"1252 undefined keep their value", "\x81\x8D\x8F\x90\x9D",
                                                     L"\u0081\u008D\u008F\u0090\u009D"},
                                           WidenCase{"nbsp and y-umlaut", "\xA0\xFF", L"\u00A0\u00FF"},
                                           WidenCase{"overlong", "\xC0\x80", L"\u00C0\u20AC"},
                                           WidenCase{"encoded surrogate", "\xED\xA0\x80", L"\u00ED\u00A0\u20AC"},
                                           WidenCase{"beyond U+10FFFF", "\xF4\x90\x80\x80",
                                                     L"\u00F4\u0090\u20AC\u20AC"},
                                           WidenCase{"truncated at the end", "a\xE8\xA6", L"a\u00E8\u00A6"},
                                           WidenCase{"broken then valid",
                                                     "\xE8"
                                                     "a\xC3\xA9",
                                                     L"\u00E8a\u00E9"},
                                           WidenCase{"empty", "", L""}),
                         NameFrom<&WidenCase::what>());

}  // namespace
}  // namespace vemox::test
