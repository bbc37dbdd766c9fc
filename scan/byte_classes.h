#pragma once
// How the formats classify single bytes: the C library's default locale, applied to the byte as an
// unsigned value, on every platform alike.

#include <string_view>

namespace vemox {

// Blank, TAB, LF, VT, FF or CR.
constexpr bool IsCWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// 0x20 to 0x7E, the blank included.
constexpr bool IsPrintable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
}
constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Empty, or white space only.
constexpr bool IsBlankLine(std::string_view line) {
    for (const char c : line)
        if (!IsCWhiteSpace(c)) return false;
    return true;
}

}  // namespace vemox
