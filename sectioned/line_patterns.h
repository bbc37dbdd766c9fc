#pragma once
// The line shapes of a sectioned export, matched by hand in one linear pass. They mean exactly what the
// regular expressions of the format mean in the ECMAScript grammar, where "." matches any byte but LF
// and CR; a backtracking matcher would recurse per byte and overflow the stack on a long line.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scan/byte_classes.h"

namespace vemox {

// The whole line matches "Version\t([0-9]+).([0-9]+)".
bool IsVersionLine(std::string_view line);

// The seven captures of "(.*)\t(.*)\t(.*)\t(.*)\t(.*)\t(.*)\t(.*)" over a whole line: the last six
// tab-separated fields, and before them the ID, which keeps any surplus tabs.
struct ColumnInfoFields {
    std::string_view id;
    std::array<std::string_view, 6> fields;
};
std::optional<ColumnInfoFields> MatchColumnInfoLine(std::string_view line);

}  // namespace vemox
