/*
 * Tests how an observation name is built and turned into a path. It checks composing the name from
 * three parts, refusing names that cannot become a file name, widening name bytes to UTF-16, and
 * joining folder, name, counter and extension. Most suites are parameterized over a table of
 * cases, and each generated test is named by testing_support::NameFrom after one field of its
 * case. The composed names show the "Zelvan-" prefix, one blank between parts, and the nine
 * forbidden characters each turned into '-'.
 */
#include "writer/observation_name.h"

#include <gtest/gtest.h>

#include <string>
#include "tests/support/test_names.h"

namespace {

using namespace std::string_literals;

struct NameCase {
    std::string part1, part2, part3;
    std::string name;
};
// googletest finds this overload by argument lookup and prints only the expected name, in quotes,
// when a case fails.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class ComposeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComposeNameTest, JoinsThePartsAndReplacesForbiddenCharacters) {
    const NameCase& c = GetParam();
    // For example, "04/03/2021" comes out as "04-03-2021" and "P01: run 2" as "P01- run 2"; the
    // blanks between parts stay.
    EXPECT_EQ(ComposeObservationName(c.part1, c.part2, c.part3), c.name);
}

// The last case needs the s literal on both sides, because a plain char pointer would end the
// string at the embedded NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeNameTest,
    ::testing::Values(
        NameCase{"Shelf test", "04/03/2021", "P01: run 2", "Zelvan-Shelf test 04-03-2021 P01- run 2"},
        NameCase{"", "04/03/2021", "R1", "Zelvan-04-03-2021 R1"},  // an empty first part adds no blank
        NameCase{"Study", "", "R1", "Zelvan-Study  R1"},           // the others keep their blank
        NameCase{"Study", "D", "", "Zelvan-Study D "},
        NameCase{"", "", "", "Zelvan- "},
        // All nine, in their stored order, and nothing else replaced.
        NameCase{"/:*?\\\"<>|", "a", "b", "Zelvan---------- a b"},
        NameCase{"x", "a/b:c*d?e\\f\"g<h>i|j", "k", "Zelvan-x a-b-c-d-e-f-g-h-i-j k"},
        // Tabs, control bytes, dots, blanks and high bytes pass unchanged.
        NameCase{"p.", "\t\x01 ", "r\xE9\x7F.", "Zelvan-p. \t\x01  r\xE9\x7F."},
        NameCase{"-_.,;'`~!@#$%^&()[]{}+=", "d", "r", "Zelvan--_.,;'`~!@#$%^&()[]{}+= d r"},
        // A NUL stays in the composed name; the writer refuses it.
        NameCase{"a\0b"s, "d", "r", "Zelvan-a\0b d r"s}),
    testing_support::NameFrom<&NameCase::name>());

TEST(IsRepresentableFileNameTest, OnlyNulIsRefusedEverywhere) {
    // High bytes and the control byte \x01 are accepted; only NUL makes a name unrepresentable.
    EXPECT_TRUE(IsRepresentableFileName("Zelvan-a b\xE9\xFF\x01"));
    EXPECT_FALSE(IsRepresentableFileName("Zelvan-a\0b"s));
    EXPECT_FALSE(IsRepresentableFileName("\0"s));
}

// Name bytes become UTF-16 units for a Windows file name: UTF-8 where valid, Windows-1252 otherwise.
struct WidenCase {
    // Names the case, both for the generated test name and for failure output.
    const char* what;
    std::string bytes;
    std::wstring wide;
};
void PrintTo(const WidenCase& c, std::ostream* os) { *os << c.what; }

class WidenNameBytesTest : public ::testing::TestWithParam<WidenCase> {};

TEST_P(WidenNameBytesTest, DecodesUtf8OrWindows1252) {
    const WidenCase& c = GetParam();
    const std::wstring wide = WidenNameBytes(c.bytes);
    // ASSERT on the size first, so that the loop below never indexes past the shorter string.
    ASSERT_EQ(wide.size(), c.wide.size()) << c.what;
    for (std::size_t i = 0; i < wide.size(); ++i)
        EXPECT_EQ(static_cast<unsigned>(wide[i]), static_cast<unsigned>(c.wide[i])) << c.what << " at " << i;
}

// A byte that does not start a valid UTF-8 sequence is read alone as Windows-1252. For example,
// the overlong C0 80 gives U+00C0, then 0x80 gives U+20AC. In "broken then valid", E8 followed by
// 'a' decodes alone to U+00E8, while the following C3 A9 still decodes as UTF-8 é.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidenNameBytesTest,
    ::testing::Values(
        WidenCase{"ascii", "Zelvan-a b.txt", L"Zelvan-a b.txt"},
        WidenCase{"control bytes", "\x01\x1F\x7F", L"\x01\x1F\x7F"},
        WidenCase{"two-byte utf-8", "R\xC3\xA9sultats", L"R\u00E9sultats"},
        WidenCase{"three-byte utf-8", "\xE8\xA6\xB3\xE5\xAF\x9F", L"\u89B3\u5BDF"},
        WidenCase{"four-byte utf-8 to a surrogate pair", "\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
        WidenCase{"lone latin-1 byte", "Jos\xE9", L"Jos\u00E9"},
        WidenCase{"1252 specials", "\x80\x8A\x9F", L"\u20AC\u0160\u0178"},
        WidenCase{"1252 undefined keep their value", "\x81\x8D\x8F\x90\x9D", L"\u0081\u008D\u008F\u0090\u009D"},
        WidenCase{"nbsp and y-umlaut", "\xA0\xFF", L"\u00A0\u00FF"},
        WidenCase{"overlong", "\xC0\x80", L"\u00C0\u20AC"},
        WidenCase{"encoded surrogate", "\xED\xA0\x80", L"\u00ED\u00A0\u20AC"},
        WidenCase{"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\u00F4\u0090\u20AC\u20AC"},
        WidenCase{"truncated at the end", "a\xE8\xA6", L"a\u00E8\u00A6"},
        WidenCase{"broken then valid", "\xE8" "a\xC3\xA9", L"\u00E8a\u00E9"},
        WidenCase{"empty", "", L""}),
    testing_support::NameFrom<&WidenCase::what>());

TEST(ObservationCandidatePathTest, JoinsFolderSeparatorNameCounterAndExtension) {
    const std::filesystem::path folder("out");
#ifdef _WIN32
    // A counter of 0 adds nothing, and 12 adds "(12)" before ".txt".
    EXPECT_EQ(ObservationCandidatePath(folder, "Zelvan-a", 0).native(), L"out\\Zelvan-a.txt");
    EXPECT_EQ(ObservationCandidatePath(folder, "Zelvan-a", 12).native(), L"out\\Zelvan-a(12).txt");
    EXPECT_EQ(ObservationCandidatePath(std::filesystem::path("D:\\"), "Zelvan-a", 1).native(), L"D:\\\\Zelvan-a(1).txt");
    // On Windows the lone byte E9 is widened as Windows-1252 é; the POSIX branch keeps the byte
    // unchanged.
    EXPECT_EQ(ObservationCandidatePath(folder, "Zelvan-\xE9", 0).native(), L"out\\Zelvan-\u00E9.txt");
#else
    EXPECT_EQ(ObservationCandidatePath(folder, "Zelvan-a", 0).native(), "out/Zelvan-a.txt");
    EXPECT_EQ(ObservationCandidatePath(folder, "Zelvan-a", 12).native(), "out/Zelvan-a(12).txt");
    EXPECT_EQ(ObservationCandidatePath(std::filesystem::path("/data/"), "Zelvan-a", 1).native(), "/data//Zelvan-a(1).txt");
    EXPECT_EQ(ObservationCandidatePath(folder, "Zelvan-\xE9", 0).native(), "out/Zelvan-\xE9.txt");
#endif
}

}  // namespace
