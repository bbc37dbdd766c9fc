#include "sectioned/line_patterns.h"

#include <cstring>

#include "scan/byte_classes.h"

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

}  // namespace vemox
