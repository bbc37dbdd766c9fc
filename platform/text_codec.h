#pragma once
// The one converter between the program's three kinds of text: 8-bit bytes from exports and POSIX
// paths, UTF-8 for people (messages, details, JSON), and UTF-16 for Windows paths. Each direction has
// one decoding loop; the callers differ only in what becomes of units that do not form valid text.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vemox {

// Length of the valid UTF-8 sequence at the start of `bytes` (0 when there is none: a stray or overlong
// byte, a surrogate, a cut-off sequence) and its code point. With `allowSurrogates`, encoded surrogates
// (WTF-8) count as valid too.
std::size_t DecodeUtf8(std::string_view bytes, char32_t& code, bool allowSurrogates = false);
// Appends the UTF-8 form of `code`; a surrogate gets its own three bytes, as WTF-8 keeps it.
void AppendUtf8(std::string& out, char32_t code);

// What becomes of a byte that starts no valid UTF-8 sequence when 8-bit text is widened.
enum class InvalidByte {
    Replace,      // U+FFFD
    Windows1252,  // the byte read as Windows-1252, as older exports are written
};

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD, or with `keepSurrogates` its own three bytes
// (WTF-8), so that a Windows name that is not valid UTF-16 survives the round trip.
std::string Utf16ToUtf8(std::u16string_view units, bool keepSurrogates = false);
// 8-bit text to UTF-16: valid UTF-8 is decoded (with `allowSurrogates`, WTF-8 too), every other byte
// as `invalid` says. ASCII stays as it is.
std::u16string Utf8ToUtf16(std::string_view bytes, InvalidByte invalid, bool allowSurrogates = false);

// Valid UTF-8 stays; each byte of an invalid sequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
// A path shown to people, as UTF-8; bytes or UTF-16 units that do not form valid text become U+FFFD,
// so no path can break the output.
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace vemox
