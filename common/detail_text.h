#pragma once
// Texts from an export inside a failure's detail: both converters quote them the same way.

#include <cstddef>
#include <string>
#include <string_view>

namespace vemox {

// A line for an error detail: quoted, cut after `maxBytes` bytes, TAB shown as <TAB>, other bytes
// outside 0x20..0x7E as \xNN, and a backslash or double quote preceded by a backslash, so that the
// detail stays one readable, unambiguous line.
std::string QuoteForDetail(std::string_view line, std::size_t maxBytes = 60);

}  // namespace vemox
