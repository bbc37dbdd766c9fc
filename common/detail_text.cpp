/*
 * Quotes export text for a failure detail, one byte at a time. At most maxBytes source bytes are
 * shown, and when the full size is larger, that size is appended. QuoteForDetail is
 * QuoteHeadForDetail with the head as the whole line.
 */
#include "common/detail_text.h"

namespace vemox {

std::string QuoteForDetail(std::string_view line, std::size_t maxBytes) {
    return QuoteHeadForDetail(line, line.size(), maxBytes);
}

// `size` may exceed head.size(), so a caller that holds only the start of a long line still
// reports its full length.
std::string QuoteHeadForDetail(std::string_view head, std::uint64_t size, std::size_t maxBytes) {
    const std::string_view line = head;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    // maxBytes counts source bytes, not output: escapes make the quoted text longer.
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
    // Example: a 100-byte line with the default 60 shows its first 60 bytes, then " (100 bytes)".
    if (size > maxBytes) quoted += " (" + std::to_string(size) + " bytes)";
    return quoted;
}

}  // namespace vemox
