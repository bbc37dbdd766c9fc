#pragma once
// Reads event times and durations the way the C library's strtoull reads base 10, without a locale,
// errno or exceptions: C-locale white space is passed over, an optional "+" or "-" follows ("-" negates
// modulo 2^64), then digits up to the first byte that is not one. "1520.75" reads as 1520, "12ms" as 12.

#include <cstdint>
#include <string>
#include <string_view>

namespace vemox {

enum class NumberReading {
    Read,
    NoDigit,   // nothing, or no digit after the white space and the sign
    TooLarge,  // 2^64 or more
};

NumberReading ReadDecimalNumber(std::string_view text, std::uint64_t& value);

// Reads `text`, the value of the column `column` in a row of the kind `row` ("event row", "row"), into
// `value`. "" when it reads; otherwise why not, as a failure's detail: both converters word an
// unreadable time the same way.
std::string ReadTime(std::string_view row, std::string_view column, std::string_view text, std::uint64_t& value);

}  // namespace vemox
