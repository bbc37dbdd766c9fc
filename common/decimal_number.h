#pragma once
// Reads event times and durations the way the C library's strtoull reads base 10, without a locale,
// errno or exceptions: C-locale white space is passed over, an optional "+" or "-" follows ("-" negates
// modulo 2^64), then digits up to the first byte that is not one. "1520.75" reads as 1520, "12ms" as 12.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vemox {

enum class NumberReading {
    Read,
    NoDigit,   // nothing, or no digit after the white space and the sign
    TooLarge,  // 2^64 or more
};

NumberReading ReadDecimalNumber(std::string_view text, std::uint64_t& value);

namespace decimal_detail {

// Bytes 1 to 8 at `bytes` in the low bytes of a word, the first lowest, from two overlapping loads that
// stay within them.
inline std::uint64_t LoadUpTo8(const char* bytes, std::size_t count) {
    if (count >= 4) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + count - 4, 4);
        return low | std::uint64_t{high} << (8 * (count - 4));
    }
    const auto at = [&](std::size_t index) {
        return std::uint64_t{static_cast<unsigned char>(bytes[index])} << (8 * index);
    };
    return at(0) | at(count / 2) | at(count - 1);
}

// The value of 1 to 8 digit bytes, all at once rather than digit after digit (each step waits for the
// one before); false when a byte is not a digit.
inline bool ReadUpTo8Digits(const char* bytes, std::size_t count, std::uint64_t& value) {
    const std::uint64_t kept = count == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
    const std::uint64_t digits = (LoadUpTo8(bytes, count) ^ 0x3030303030303030) & kept;
    // A byte above 9 sets its top bit here, or has it set already.
    if (((digits | (digits + 0x7676767676767676)) & 0x8080808080808080) != 0) return false;
    // Leading zeros in the low bytes, then pairs, fours and the eight combined.
    std::uint64_t combined = digits << (8 * (8 - count));
    combined = (combined * 2561) >> 8;
    combined = ((combined & 0x00FF00FF00FF00FF) * 6553601) >> 16;
    value = ((combined & 0x0000FFFF0000FFFF) * 42949672960001) >> 32;
    return true;
}

}  // namespace decimal_detail

// Reads `text` when it is nothing but 1 to 19 ASCII digits (a value below 10^19, which never overflows),
// as ReadDecimalNumber would; false, with `value` unset, for anything else.
inline bool ReadPlainDigits(std::string_view text, std::uint64_t& value) {
    const std::size_t count = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        if (count - 1 < 8) return decimal_detail::ReadUpTo8Digits(text.data(), count, value);
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        if (count - 1 < 16) {
            if (!decimal_detail::ReadUpTo8Digits(text.data(), count - 8, high) ||
                !decimal_detail::ReadUpTo8Digits(text.data() + count - 8, 8, low))
                return false;
            value = high * 100000000 + low;
            return true;
        }
    }
    if (count == 0 || count >= 20) return false;
    std::uint64_t number = 0;
    for (const char byte : text) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(byte) - '0');
        if (digit > 9) return false;
        number = number * 10 + digit;
    }
    value = number;
    return true;
}

// Reads `text`, the value of the column `column` in a row of the kind `row` ("event row", "row"), into
// `value`. "" when it reads; otherwise why not, as a failure's detail: both converters word an
// unreadable time the same way.
std::string ReadTime(std::string_view row, std::string_view column, std::string_view text, std::uint64_t& value);

}  // namespace vemox
