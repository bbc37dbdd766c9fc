#pragma once
// Texts from an export inside a failure's detail: both converters quote them the same way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemox {

// A line for an error detail: quoted, cut after `maxBytes` bytes, TAB shown as <TAB>, other bytes
// outside 0x20..0x7E as \xNN, and a backslash or double quote preceded by a backslash, so that the
// detail stays one readable, unambiguous line.
std::string QuoteForDetail(std::string_view line, std::size_t maxBytes = 60);
// The same for a line of `size` bytes of which `head` is the start.
std::string QuoteHeadForDetail(std::string_view head, std::uint64_t size, std::size_t maxBytes = 60);

}  // namespace vemox
