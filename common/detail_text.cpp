#include "common/detail_text.h"

namespace vemox {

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
