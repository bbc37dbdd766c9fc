#include "writing/observation_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/native_file.h"
#include "tests/support/test_names.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;

struct NameCase {
    std::string part1, part2, part3;
    std::string name;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class ComposeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComposeNameTest, JoinsThePartsAndReplacesForbiddenCharacters) {
    const NameCase& c = GetParam();
    EXPECT_EQ(ComposeObservationName(c.part1, c.part2, c.part3), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeNameTest,
    ::testing::Values(NameCase{"Shelf test", "04/03/2021", "P01: run 2", "Zelvan-Shelf test 04-03-2021 P01- run 2"},
                      NameCase{"", "04/03/2021", "R1", "Zelvan-04-03-2021 R1"},  // an empty first part adds no blank
                      NameCase{"Study", "", "R1", "Zelvan-Study  R1"},           // the others keep their blank
                      NameCase{"Study", "D", "", "Zelvan-Study D "}, NameCase{"", "", "", "Zelvan- "},
                      // All nine, in their stored order, and nothing else replaced.
                      NameCase{"/:*?\\\"<>|", "a", "b", "Zelvan---------- a b"},
                      NameCase{"x", "a/b:c*d?e\\f\"g<h>i|j", "k", "Zelvan-x a-b-c-d-e-f-g-h-i-j k"},
                      // Tabs, control bytes, dots, blanks and high bytes pass unchanged.
                      NameCase{"p.", "\t\x01 ", "r\xE9\x7F.", "Zelvan-p. \t\x01  r\xE9\x7F."},
                      NameCase{"-_.,;'`~!@#$%^&()[]{}+=", "d", "r", "Zelvan--_.,;'`~!@#$%^&()[]{}+= d r"},
                      // A NUL stays in the composed name; the writer refuses it.
                      NameCase{"a\0b"s, "d", "r", "Zelvan-a\0b d r"s}),
    NameFrom<&NameCase::name>());

TEST(IsRepresentableFileNameTest, OnlyNulIsRefusedEverywhere) {
    EXPECT_TRUE(IsRepresentableFileName("Zelvan-a b\xE9\xFF\x01"));
    EXPECT_FALSE(IsRepresentableFileName("Zelvan-a\0b"s));
    EXPECT_FALSE(IsRepresentableFileName("\0"s));
}

TEST(ObservationFileNameTest, AddsTheCounterOnlyWhenNeededAndTheExtension) {
    EXPECT_EQ(ObservationFileName("Zelvan-a", 0), "Zelvan-a.txt");
    EXPECT_EQ(ObservationFileName("Zelvan-a", 1), "Zelvan-a(1).txt");
    EXPECT_EQ(ObservationFileName("Zelvan-a", 12), "Zelvan-a(12).txt");
}

// The folder is joined as it stands, with the system's separator; on Windows the name's bytes are
// decoded as UTF-8 where they form it and as Windows-1252 elsewhere.
TEST(ObservationFileNameTest, JoinedToTheFolderAsItStands) {
    const std::filesystem::path folder("out");
#ifdef _WIN32
    EXPECT_EQ(JoinFileName(folder, "Zelvan-a(12).txt").native(), L"out\\Zelvan-a(12).txt");
    // A folder that ends in a separator (either one) gets no second one.
    EXPECT_EQ(JoinFileName(std::filesystem::path("D:\\"), "Zelvan-a.txt").native(), L"D:\\Zelvan-a.txt");
    EXPECT_EQ(JoinFileName(std::filesystem::path("out/"), "Zelvan-a.txt").native(), L"out/Zelvan-a.txt");
    EXPECT_EQ(JoinFileName(folder, "Zelvan-\xE9.txt").native(), L"out\\Zelvan-\u00E9.txt");
#else
    EXPECT_EQ(JoinFileName(folder, "Zelvan-a(12).txt").native(), "out/Zelvan-a(12).txt");
    // A folder that ends in the separator gets no second one.
    EXPECT_EQ(JoinFileName(std::filesystem::path("/data/"), "Zelvan-a.txt").native(), "/data/Zelvan-a.txt");
    EXPECT_EQ(JoinFileName(folder, "Zelvan-\xE9.txt").native(), "out/Zelvan-\xE9.txt");
#endif
}

}  // namespace
}  // namespace vemox::test
