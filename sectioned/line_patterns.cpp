#include "sectioned/line_patterns.h"

#include <cstring>

#include "conversion/text_bytes.h"

namespace vemox {

bool IsVersionLine(std::string_view line) {
    constexpr std::string_view kPrefix = "Version\t";
    if (!line.starts_with(kPrefix)) return false;
    const std::string_view rest = line.substr(kPrefix.size());
    // rest = digits, one byte that is not LF or CR, digits. The byte between may itself be a digit, so
    // look for a position p with only digits before it (at least one) and only digits after it (at
    // least one): p lies between the end of the leading digit run and the start of the trailing one.
    const std::size_t size = rest.size();
    if (size < 3) return false;
    std::size_t leading = 0;  // length of the leading digit run
    while (leading < size && IsDecimalDigit(rest[leading])) ++leading;
    std::size_t trailingStart = size;  // start of the trailing digit run
    while (trailingStart > 0 && IsDecimalDigit(rest[trailingStart - 1])) --trailingStart;
    const std::size_t lowest = trailingStart > 1 ? trailingStart - 1 : 1;
    const std::size_t highest = leading < size - 2 ? leading : size - 2;
    if (lowest > highest) return false;
    if (lowest < leading) return true;  // the byte at p is a digit
    return rest[lowest] != '\n' && rest[lowest] != '\r';
}

std::optional<ColumnInfoFields> MatchColumnInfoLine(std::string_view line) {
    if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    ColumnInfoFields result;
    std::size_t end = line.size();
    for (std::size_t field = 6; field-- > 0;) {
        const std::size_t tab = end == 0 ? std::string_view::npos : line.rfind('\t', end - 1);
        if (tab == std::string_view::npos) return std::nullopt;
        result.fields[field] = line.substr(tab + 1, end - tab - 1);
        end = tab;
    }
    result.id = line.substr(0, end);
    return result;
}

std::string QuoteForDetail(std::string_view line, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (std::size_t i = 0; i < line.size() && i < maxBytes; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '\t') {
            quoted += "<TAB>";
        } else if (byte == '\\' || byte == '"') {
            quoted += '\\';
            quoted += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte <= 0x7E) {
            quoted += static_cast<char>(byte);
        } else {
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0x0F];
        }
    }
    quoted += '"';
    if (line.size() > maxBytes) quoted += " (" + std::to_string(line.size()) + " bytes)";
    return quoted;
}

}  // namespace vemox
