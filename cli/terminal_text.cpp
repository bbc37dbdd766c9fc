#include "cli/terminal_text.h"

#include <cstdio>

#include "platform/text_codec.h"

namespace vemox {
namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, format, value);
    out += escaped;
}

}  // namespace

std::string TerminalText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        // TAB (0x09) becomes "\x09", so a message stays on one line.
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, "\\x%02X", byte);
            bytes.remove_prefix(1);
            continue;
        }
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            bytes.remove_prefix(1);
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(bytes, code);
        // An invalid lead byte is escaped alone and the scan resumes at the next byte, so "\xFF"
        // plus "A" gives "\xFF" followed by "A".
        if (length == 0) {
            AppendEscape(out, "\\x%02X", byte);
            bytes.remove_prefix(1);
        } else {
            if (code >= 0x80 && code <= 0x9F) AppendEscape(out, "\\u%04X", static_cast<unsigned>(code));
            else out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::string NativeTerminalText(const std::filesystem::path& native) {
#ifdef _WIN32
    // UTF-16 units that form no text became U+FFFD on the way; the rest is as above.
    return TerminalText(PathToUtf8(native));
#else
    return TerminalText(std::string_view(native.native()));
#endif
}

}  // namespace vemox
