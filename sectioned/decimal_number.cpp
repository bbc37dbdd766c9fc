/*
 * Reads an optional sign and a run of decimal digits after leading C white space. The result goes
 * to `value` only on Read, and a minus sign wraps the result: "-5" gives 2^64 − 5.
 */
#include "sectioned/decimal_number.h"

#include <cstddef>
#include <limits>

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
    // A sign with no digit after it, as in "+" or "- 7", gives NoDigit.
    if (i == text.size() || !IsDecimalDigit(text[i])) return NumberReading::NoDigit;

    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    bool tooLarge = false;
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Digits past an overflow are still consumed. For example, 1844674407370955161 followed by
        // 6 exceeds (kMax − 6) / 10 = 1844674407370955160.
        if (number > (kMax - digit) / 10) tooLarge = true;
        number = number * 10 + digit;
    }
    if (tooLarge) return NumberReading::TooLarge;
    value = negative ? 0 - number : number;
    return NumberReading::Read;
}

}  // namespace vemox
