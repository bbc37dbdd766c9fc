#pragma once
// Paths shown to people (messages, details, JSON) as UTF-8. Bytes or UTF-16 units that do not form
// valid text become U+FFFD, so no path can break the output.

#include <filesystem>
#include <string>
#include <string_view>

std::string PathToUtf8(const std::filesystem::path& path);
// Valid UTF-8 stays; each byte of an invalid sequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
