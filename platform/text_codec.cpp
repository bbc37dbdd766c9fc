/*
 * Converts between UTF-8, UTF-16 and 8-bit bytes that may not be UTF-8. DecodeUtf8 reads one
 * sequence at a time for both Utf8ToUtf16 and SanitizeUtf8, which differ in what they put for a
 * byte it refuses. AppendUtf8 and AppendUtf16 each write one code point. PathToUtf8 sends Windows
 * paths through Utf16ToUtf8 and other paths' bytes through SanitizeUtf8.
 */
#include "platform/text_codec.h"

#include <array>

namespace vemox {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Windows-1252 code points for 0x80..0x9F; the undefined ones keep their C1 value.
constexpr std::array<char16_t, 32> kWindows1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points from 0x10000 up are split into a pair: U+1F600 less 0x10000 is 0xF600, giving
// 0xD800+0x3D and 0xDC00+0x200. Anything lower, surrogates included, stays one unit.
void AppendUtf16(std::u16string& out, char32_t code) {
    if (code >= 0x10000) {
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(code));
    }
}

}  // namespace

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

std::size_t DecodeUtf8(std::string_view bytes, char32_t& code, bool allowSurrogates) {
    if (bytes.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The minimum refuses overlong forms (E0 80 80 assembles to 0, below 0x800), and the upper
    // bound refuses F4 90 80 80, which assembles to 0x110000.
    if (code < minimum || code > 0x10FFFF) return 0;
    if (!allowSurrogates && code >= 0xD800 && code <= 0xDFFF) return 0;
    return length;
}

std::string Utf16ToUtf8(std::u16string_view units, bool keepSurrogates) {
    std::string out;
    // Each unit gives at least one byte, so the input size is a lower bound for the output.
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // An unpaired surrogate: with keepSurrogates AppendUtf8 writes its own three bytes
            // (0xDC80 gives ED B2 80), which Utf8ToUtf16 with allowSurrogates turns back into that
            // unit.
            AppendUtf8(out, keepSurrogates ? unit : kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view bytes, InvalidByte invalid, bool allowSurrogates) {
    std::u16string out;
    // A sequence of n bytes never yields more than n units (four bytes give two), so the input
    // size bounds the output.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        std::size_t used = DecodeUtf8(bytes, code, allowSurrogates);
        // A refused sequence consumes one byte: Replace puts U+FFFD, while Windows1252 looks up
        // 0x80..0x9F at lead - 0x80 and keeps any other byte as its own code point, so a lone 0xC3
        // becomes U+00C3.
        if (used == 0) {
            const auto lead = static_cast<unsigned char>(bytes.front());
            used = 1;
            if (invalid == InvalidByte::Replace) code = kReplacement;
            else code = lead >= 0x80 && lead < 0xA0 ? kWindows1252High[lead - 0x80] : lead;
        }
        AppendUtf16(out, code);
        bytes.remove_prefix(used);
    }
    return out;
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
            // Each refused lead gets its own U+FFFD: a cut-off E2 82 gives two, because 0x82 is
            // then read as a lead and refused as well.
            AppendUtf8(out, kReplacement);
            bytes.remove_prefix(1);
        }
    }
    return out;
}

std::string PathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring& native = path.native();
    // wchar_t is 16 bits on Windows, so the native string is read as UTF-16 in place.
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(native.data()), native.size()));
#else
    return SanitizeUtf8(path.native());
#endif
}

}  // namespace vemox
