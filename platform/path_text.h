#pragma once
// Paths shown to people (messages, details, JSON) as UTF-8. Bytes or UTF-16 units that do not form
// valid text become U+FFFD, so no path can break the output.

#include <filesystem>
#include <string>
#include <string_view>

std::string PathToUtf8(const std::filesystem::path& path);
// Valid UTF-8 stays; each byte of an invalid sequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// Length of the valid UTF-8 sequence at the start of `bytes` (0 when there is none: a stray or
// overlong byte, a surrogate, a cut-off sequence) and its code point.
// With `allowSurrogates`, encoded surrogates (WTF-8) count as valid too.
std::size_t DecodeUtf8(std::string_view bytes, char32_t& code, bool allowSurrogates = false);
// Appends the UTF-8 form of `code` (a surrogate gets its own three bytes, as WTF-8 keeps it).
void AppendUtf8(std::string& out, char32_t code);
