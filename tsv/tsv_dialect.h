#pragma once
// The two column dialects of tab-separated exports: the six role names and the AOI-hit pattern of
// each, and how a header line tells which one it is written in.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vemox {

// What a mapped column holds. The values index the role values of the row scan.
enum class TsvColumnRole : std::int32_t {
    Recording = 0,  // recording name
    Date = 1,       // recording date
    Timestamp = 2,  // recording timestamp
    Media = 3,      // media name
    StartTime = 4,  // start time of the recording
    Project = 5,    // project name
};

inline constexpr std::size_t kTsvRoleCount = 6;

enum class TsvDialect : std::int32_t {
    None = 0,
    Compact = 1,  // "RecordingName", "AOI[<name>]Hit"
    Spaced = 2,   // "Recording name", "AOI hit [<name>]"
};

struct TsvDialectNames {
    std::array<std::string_view, kTsvRoleCount> roleNames;  // indexed by TsvColumnRole
    std::string_view aoiPrefix;
    std::string_view aoiSuffix;

    std::string_view RoleName(TsvColumnRole role) const { return roleNames[static_cast<std::size_t>(role)]; }
    // The role whose name `field` is, exactly; none for any other field.
    std::optional<TsvColumnRole> RoleNamed(std::string_view field) const {
        for (std::size_t role = 0; role < kTsvRoleCount; ++role)
            if (roleNames[role] == field) return static_cast<TsvColumnRole>(role);
        return std::nullopt;
    }
};

// The names of `dialect`, which must be Compact or Spaced.
const TsvDialectNames& NamesOf(TsvDialect dialect);

// By plain substring search over the whole header line: "RecordingName" anywhere makes it compact,
// otherwise "Recording name" anywhere makes it spaced, otherwise None.
TsvDialect RecogniseDialect(std::string_view headerLine);

}  // namespace vemox
