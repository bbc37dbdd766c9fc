#pragma once
// CRC-32 as zip files record it (the polynomial 0xEDB88320, reflected), carried along as bytes are
// written. Zlib has it, but the browser build links no library that Emscripten would have to fetch.

#include <cstdint>
#include <string_view>

namespace vemox::web {

// The CRC-32 of the bytes before, `crc` (0 before any), continued over `bytes`.
std::uint32_t ContinueCrc32(std::uint32_t crc, std::string_view bytes);

}  // namespace vemox::web
