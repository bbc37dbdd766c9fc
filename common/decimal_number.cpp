/*
 * Reads a base-10 unsigned number strtoull-style and words the failure of a time or duration value
 * as a detail line. ReadDecimalNumber reports Read, NoDigit or TooLarge, and writes `value` only
 * when the number is read. ReadTime turns the two failures into text and returns "" on success.
 */
#include "common/decimal_number.h"

#include <cstddef>
#include <limits>

#include "common/detail_text.h"
#include "scan/byte_classes.h"

namespace vemox {

NumberReading ReadDecimalNumber(std::string_view text, std::uint64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && IsCWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A bare sign, or "ms", is NoDigit, and `value` is left as it was.
    if (i == text.size() || !IsDecimalDigit(text[i])) return NumberReading::NoDigit;

    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    bool tooLarge = false;
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // number > (max - digit) / 10 exactly when number * 10 + digit would pass 2^64 - 1. For
        // "18446744073709551616", the last step has 1844674407370955161 > 1844674407370955160, so
        // it is TooLarge. The loop still runs to the last digit.
        if (number > (kMax - digit) / 10) tooLarge = true;
        number = number * 10 + digit;
    }
    if (tooLarge) return NumberReading::TooLarge;
    // Negation wraps modulo 2^64: "-1" reads as 18446744073709551615.
    value = negative ? 0 - number : number;
    return NumberReading::Read;
}

// Example: row "event row", column "time", text "abc" gives: event row: "time" is not a number
// (found "abc").
std::string ReadTime(std::string_view row, std::string_view column, std::string_view text, std::uint64_t& value) {
    switch (ReadDecimalNumber(text, value)) {
        case NumberReading::Read: return {};
        case NumberReading::NoDigit:
            return std::string(row) + ": \"" + std::string(column) + "\" is not a number (found " +
                   QuoteForDetail(text) + ")";
        case NumberReading::TooLarge:
            return std::string(row) + ": \"" + std::string(column) + "\" is 2^64 or more (found " +
                   QuoteForDetail(text) + ")";
    }
    return {};
}

}  // namespace vemox
