/*
 * Converts between UTF-16 and WTF-8. WideToWtf8 joins each valid surrogate pair into one code
 * point and encodes every other unit, lone surrogates included, on its own. Wtf8ToWide decodes
 * with surrogates allowed and splits code points above U+FFFF back into pairs, so a round trip
 * returns the same units.
 */
#include "cli/wtf8.h"

#include "platform/path_text.h"

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string WideToWtf8(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = wide[i];
        // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (IsHighSurrogate(unit) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
            ++i;
        } else {
            // A BMP unit, or a surrogate with no partner, is encoded alone.
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string Wtf8ToWide(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t code = 0;
        // Surrogates are allowed here: they are how WideToWtf8 keeps unpaired units.
        const std::size_t length = DecodeUtf8(bytes.substr(i), code, true);
        // An undecodable byte yields U+FFFD and one byte of progress.
        if (length == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Inverse of the join: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives
            // D83D, and the low 10 bits 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}
