/*
 * Turns paths and raw bytes into UTF-8 for display. PathToUtf8 picks by platform: on Windows the
 * UTF-16 units go through Utf16ToUtf8, elsewhere the path's bytes go through SanitizeUtf8.
 * SanitizeUtf8 asks DecodeUtf8 for one sequence at a time and writes U+FFFD for each byte that
 * starts none. AppendUtf8 does the encoding for both.
 */
#include "platform/path_text.h"

// The byte count follows the code point's size: U+00E9 is below 0x800, so it becomes
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

#ifdef _WIN32
std::string Utf16ToUtf8(std::wstring_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(units[i]);
        // A high surrogate joins only a low one right after it: 0xD83D then 0xDE00 give 0x10000 +
        // (0x3D<<10) + 0x200 = U+1F600, and ++i consumes the pair.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
            const char32_t low = static_cast<char16_t>(units[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    return out;
}
#endif

}  // namespace

std::size_t DecodeUtf8(std::string_view bytes, char32_t& code, bool allowSurrogates) {
    if (bytes.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) { code = lead; return 1; }
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; minimum = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; minimum = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; minimum = 0x10000; }
    else return 0;
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 80 assembles to 0, below 0x800, so it counts as
    // invalid.
    if (code < minimum || code > 0x10FFFF) return 0;
    if (!allowSurrogates && code >= 0xD800 && code <= 0xDFFF) return 0;
    return length;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        if (const std::size_t length = DecodeUtf8(bytes, code)) {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        } else {
            AppendUtf8(out, kReplacement);
            // Only the lead byte is skipped, so "C3 28" gives U+FFFD and then "(", the second byte
            // being read again as a sequence of its own.
            bytes.remove_prefix(1);
        }
    }
    return out;
}

std::string PathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return Utf16ToUtf8(path.native());
#else
    return SanitizeUtf8(path.native());
#endif
}
