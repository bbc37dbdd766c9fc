// The pieces that read single lines and fields: version and column-information lines, blank lines,
// numbers, and splitting and mapping rows.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/decimal_number.h"
#include "common/detail_text.h"
#include "sectioned/line_patterns.h"
#include "sectioned/vexo_converter.h"

namespace vemox::test {
namespace {

using namespace std::string_literals;

TEST(VersionLine, MatchesTheWholeLineLikeTheEcmaScriptPattern) {
    struct Case {
        std::string line;
        bool matches;
    };
    const Case cases[] = {
        {"Version\t1.0", true},
        {"Version\t3.1", true},
        {"Version\t12.7", true},
        {"Version\t123", true},  // the unescaped dot takes the middle digit
        {"Version\t1x2", true},
        {"Version\t1\t2", true},  // "." matches a tab
        {"Version\t1\xff"
         "2",
         true},  // and any high byte
        {"Version\t1\0"
         "2"s,
         true},  // and NUL
        {"Version\t12345.67890", true},
        {"Version\t1.2.3", false},
        {"Version 1.0", false},  // blank instead of tab
        {"Version\t1", false},
        {"Version\t12", false},
        {"Version\t1.0 ", false},   // trailing blank
        {"Version\t1.0\r", false},  // a CR that no LF followed stays in the line
        {"Version\t1\r0", false},   // "." does not match CR
        {"Version\t.10", false},
        {"Version\t10.", false},
        {"version\t1.0", false},
        {" Version\t1.0", false},
        {"Version\t", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsVersionLine(c.line), c.matches) << QuoteForDetail(c.line);
}

TEST(VersionLine, LongLinesAreMatchedWithoutRecursion) {
    EXPECT_TRUE(IsVersionLine("Version\t" + std::string(5'000'000, '7')));
    EXPECT_FALSE(IsVersionLine("Version\t" + std::string(5'000'000, '7') + "."));
}

TEST(ColumnInfoLine, TheIdTakesTheSurplusTabs) {
    const auto seven = MatchColumnInfoLine("Foo\tA\tB\tC\tD\tE\tF\tG");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->id, "Foo\tA");
    EXPECT_EQ(seven->fields[0], "B");
    EXPECT_EQ(seven->fields[5], "G");

    const auto empty = MatchColumnInfoLine("\t\t\t\t\t\t");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->id, "");
    EXPECT_EQ(empty->fields[5], "");

    EXPECT_FALSE(MatchColumnInfoLine("A\tB\tC\tD\tE\tF"));       // five tabs
    EXPECT_FALSE(MatchColumnInfoLine("A\tB\tC\tD\tE\tF\tG\r"));  // "." does not match CR
    EXPECT_FALSE(MatchColumnInfoLine("A\tB\r\tC\tD\tE\tF\tG"));
    EXPECT_FALSE(MatchColumnInfoLine(""));
    ASSERT_TRUE(MatchColumnInfoLine("A\0\tB\tC\tD\tE\tF\t\xff"s));

    const std::string huge = std::string(1 << 20, 'x') + "\tB\tC\tD\tE\tF\tG";
    const auto match = MatchColumnInfoLine(huge);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->id.size(), std::size_t{1} << 20);
    EXPECT_FALSE(MatchColumnInfoLine(std::string(1 << 20, '\t').replace(100, 1, "\r")));
}

TEST(BlankLine, OnlyCLocaleWhiteSpace) {
    for (const std::string& line : {""s, " "s, "\t \t"s, "\r"s, "\v\f"s}) EXPECT_TRUE(IsBlankLine(line));
    for (const std::string& line : {"x"s, " \t."s, "\xa0"s, "\0"s, "\x85"s}) EXPECT_FALSE(IsBlankLine(line));
}

TEST(DecimalNumber, ReadsLikeStrtoullInBaseTen) {
    struct Case {
        std::string text;
        NumberReading reading;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"1520", NumberReading::Read, 1520},
        {"1520.75", NumberReading::Read, 1520},
        {"12ms", NumberReading::Read, 12},
        {" \t\r\n\v\f+7", NumberReading::Read, 7},
        {"0", NumberReading::Read, 0},
        {"-0", NumberReading::Read, 0},
        {"-1", NumberReading::Read, 18446744073709551615u},
        {"-18446744073709551615", NumberReading::Read, 1},
        {"18446744073709551615", NumberReading::Read, 18446744073709551615u},
        {"000000000000000000000000000042", NumberReading::Read, 42},
        {"0x10", NumberReading::Read, 0},
        {"18446744073709551616", NumberReading::TooLarge, 0},
        {"-18446744073709551616", NumberReading::TooLarge, 0},
        {"99999999999999999999999", NumberReading::TooLarge, 0},
        {"", NumberReading::NoDigit, 0},
        {"   ", NumberReading::NoDigit, 0},
        {"+", NumberReading::NoDigit, 0},
        {"+-1", NumberReading::NoDigit, 0},
        {"- 1", NumberReading::NoDigit, 0},
        {"abc", NumberReading::NoDigit, 0},
        {".5", NumberReading::NoDigit, 0},
        {"\xa0"
         "1",
         NumberReading::NoDigit, 0},  // no-break space is not C-locale white space
        {"\0"
         "1"s,
         NumberReading::NoDigit, 0},
    };
    for (const Case& c : cases) {
        std::uint64_t value = 0;
        EXPECT_EQ(ReadDecimalNumber(c.text, value), c.reading) << QuoteForDetail(c.text);
        if (c.reading == NumberReading::Read) {
            EXPECT_EQ(value, c.value) << QuoteForDetail(c.text);
        }
    }
}

ColumnLine LineOf(std::initializer_list<std::string_view> ids) {
    ColumnLine line;
    for (const std::string_view id : ids) {
        line.Append(id);
        line.Add();
    }
    return line;
}

// The reading of plain digits a word at a time against the general reading, on texts of every length
// up to past the longest it takes, each in memory of exactly its size (so that a load past it shows
// under the address sanitizer), of digits with now and then a byte that is none: a neighbour of the
// digits, a digit with its top bit set, a sign, a space, a NUL.
TEST(DecimalNumber, PlainDigitsReadAtOnceAsTheGeneralReadingReadsThem) {
    std::mt19937 random(11);
    const std::string others = std::string("/:+- .\x00\xb0\xb9\xff", 10);
    for (int round = 0; round < 200000; ++round) {
        const std::size_t size = random() % 23;
        const auto text = std::make_unique<char[]>(size);
        bool plain = size > 0 && size < 20;
        for (std::size_t i = 0; i < size; ++i) {
            if (random() % 40 == 0) {
                text[i] = others[random() % others.size()];
                plain = false;
            } else {
                text[i] = static_cast<char>('0' + random() % 10);
            }
        }
        const std::string_view view(text.get(), size);
        std::uint64_t expected = 0;
        if (plain) {
            ASSERT_EQ(ReadDecimalNumber(view, expected), NumberReading::Read);
        }
        std::uint64_t value = 0;
        ASSERT_EQ(ReadPlainDigits(view, value), plain) << QuoteForDetail(view);
        if (plain) {
            ASSERT_EQ(value, expected) << QuoteForDetail(view);
        }
    }
    std::uint64_t value = 0;
    EXPECT_TRUE(ReadPlainDigits("9999999999999999999", value));
    EXPECT_EQ(value, 9999999999999999999u);
    EXPECT_TRUE(ReadPlainDigits("0000000000000000", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(ReadPlainDigits("1234567890123456", value));
    EXPECT_EQ(value, 1234567890123456u);
}

TEST(MapRow, FillsByColumnIdOrLeavesTheValuesAlone) {
    const ColumnLine abc = LineOf({"A", "B", "C"});
    const ColumnLine ab = LineOf({"A", "B"});
    const ColumnLine aba = LineOf({"A", "B", "A"});
    const ColumnLine none;
    RowValues values;

    EXPECT_EQ(MapRow("x\ty", ab, values), RowMapping::Mapped);
    EXPECT_EQ(values.Get("A"), "x");
    EXPECT_EQ(values.Get("B"), "y");
    EXPECT_FALSE(values.Has("C"));
    EXPECT_EQ(values.Get("C"), "");

    EXPECT_EQ(MapRow("p\tq", abc, values), RowMapping::WrongFieldCount);
    EXPECT_EQ(MapRow("", ab, values), RowMapping::NoColumns);
    EXPECT_EQ(MapRow("p", none, values), RowMapping::NoColumns);
    EXPECT_EQ(values.Get("A"), "x");  // untouched by the failures
    EXPECT_EQ(values.Size(), 2u);

    EXPECT_EQ(MapRow("1\t2\t3", aba, values), RowMapping::Mapped);
    EXPECT_EQ(values.Get("A"), "3");  // the later field wins
    EXPECT_EQ(values.Get("B"), "2");
}

}  // namespace
}  // namespace vemox::test
