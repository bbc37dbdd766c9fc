#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Paths and bytes shown in messages and details are always valid UTF-8: each byte of a broken sequence
// becomes U+FFFD, valid text is kept.
TEST(PathTextTest, SanitizeUtf8KeepsValidTextAndReplacesEachBadByte) {
    const std::string bad = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"plain ascii\t\0"s, "plain ascii\t\0"s},
        {"R\xC3\xA9sultats-\xE8\xA6\xB3 \xF0\x9F\x98\x80", "R\xC3\xA9sultats-\xE8\xA6\xB3 \xF0\x9F\x98\x80"},
        {"Jos\xE9", "Jos" + bad},
        {"\xC0\x80", bad + bad},               // overlong
        {"\xED\xA0\x80", bad + bad + bad},     // encoded surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // beyond U+10FFFF
        {"a\xE8\xA6", "a" + bad + bad},        // cut short
        {"\xFF\xFE", bad + bad},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(SanitizeUtf8(input), expected) << input;
}

TEST(PathTextTest, PathToUtf8) {
#ifdef _WIN32
    EXPECT_EQ(PathToUtf8(std::filesystem::path(L"C:\\R\u00E9sultats\\\u89B3.txt")), "C:\\R\xC3\xA9sultats\\\xE8\xA6\xB3.txt");
    EXPECT_EQ(PathToUtf8(std::filesystem::path(std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b'})),
              "a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(PathToUtf8(std::filesystem::path(std::wstring{L'a', wchar_t(0xD800), L'b', wchar_t(0xDC00)})),
              "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
#else
    EXPECT_EQ(PathToUtf8(std::filesystem::path("/data/R\xC3\xA9sultats/\xE8\xA6\xB3.txt")),
              "/data/R\xC3\xA9sultats/\xE8\xA6\xB3.txt");
    EXPECT_EQ(PathToUtf8(std::filesystem::path("/data/Jos\xE9.tsv")), "/data/Jos\xEF\xBF\xBD.tsv");
#endif
}

}  // namespace
