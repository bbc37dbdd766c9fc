#pragma once
// The two column dialects of tab-separated exports: the six role names and the AOI-hit pattern of
// each, how a header line tells which one it is written in, and the other forms a role's column takes
// in the exports of newer analysis suites.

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

// How a header field names a role.
enum class RoleForm {
    Exact,      // the role's name itself
    WithUnit,   // the name, one blank and a bracketed unit: "Recording timestamp [ms]"
    NewerName,  // another name of the role ("Presented Media name")
};

struct RoleField {
    TsvColumnRole role;
    RoleForm form;
    std::string_view unit;  // with WithUnit: what stands between the brackets
};

struct TsvDialectNames {
    std::array<std::string_view, kTsvRoleCount> roleNames;  // indexed by TsvColumnRole
    std::string_view aoiPrefix;
    std::string_view aoiSuffix;
    // Whether a role's name may carry a unit, as the spaced dialect of newer exports writes it.
    bool rolesTakeUnits;
    // The media column's name in newer exports: taken when no column has the media role's own name.
    std::string_view newerMediaName;

    std::string_view RoleName(TsvColumnRole role) const { return roleNames[static_cast<std::size_t>(role)]; }
    // The role that `field` names, in whichever form; none for any other field.
    std::optional<RoleField> RoleOf(std::string_view field) const;
    // The AOI name of an AOI-hit column's `field`; none for any other field.
    std::optional<std::string_view> AoiNameOf(std::string_view field) const;
};

// The names of `dialect`, which must be Compact or Spaced.
const TsvDialectNames& NamesOf(TsvDialect dialect);

// By plain substring search over the whole header line: "RecordingName" anywhere makes it compact,
// otherwise "Recording name" anywhere makes it spaced, otherwise None.
TsvDialect RecogniseDialect(std::string_view headerLine);

// The unit of a timestamp column, from its header field.
enum class TimeUnit {
    Milliseconds,  // no unit, or "ms": the value is copied as it stands
    Microseconds,  // "μs" (U+03BC or U+00B5) or "us": the value is read as a number and divided by 1000
};
// The unit that `unit` names; none for a unit that cannot be read.
std::optional<TimeUnit> TimeUnitNamed(std::string_view unit);

}  // namespace vemox
