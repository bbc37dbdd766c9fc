/*
 * Holds the name tables of the compact and spaced dialects and matches header fields against them.
 * Each role name is tried exactly, and in the spaced dialect also with a bracketed unit, before
 * the newer media name. AOI-hit fields are found by prefix and suffix.
 */
#include "tsv/tsv_dialect.h"

namespace vemox {
namespace {

constexpr TsvDialectNames kCompactNames{
    .roleNames = {"RecordingName", "RecordingDate", "RecordingTimestamp", "MediaName", "LocalTimeStamp",
                  "MarvoProjectName"},
    .aoiPrefix = "AOI[",
    .aoiSuffix = "]Hit",
    .rolesTakeUnits = false,
    .newerMediaName = "",
};

constexpr TsvDialectNames kSpacedNames{
    .roleNames = {"Recording name", "Recording date", "Recording timestamp", "Recording media name",
                  "Recording start time", "Project name"},
    .aoiPrefix = "AOI hit [",
    .aoiSuffix = "]",
    .rolesTakeUnits = true,
    .newerMediaName = "Presented Media name",
};

}  // namespace

std::optional<RoleField> TsvDialectNames::RoleOf(std::string_view field) const {
    for (std::size_t index = 0; index < kTsvRoleCount; ++index) {
        const auto role = static_cast<TsvColumnRole>(index);
        const std::string_view name = roleNames[index];
        // Roles are tried in enum order, so the first matching role wins. For the unit form,
        // "Recording timestamp [ms]" is 24 bytes against a 19-byte name: 24 > 22 leaves at least
        // one unit byte, and substr(21, 2) gives "ms".
        if (field == name) return RoleField{role, RoleForm::Exact, {}};
        // "<name> [<unit>]", the unit not empty.
        if (rolesTakeUnits && field.size() > name.size() + 3 && field.starts_with(name) &&
            field.substr(name.size(), 2) == " [" && field.back() == ']')
            return RoleField{role, RoleForm::WithUnit, field.substr(name.size() + 2, field.size() - name.size() - 3)};
    }
    // Reached only when no role name matched; the compact table's newer name is empty, so this
    // never matches there.
    if (!newerMediaName.empty() && field == newerMediaName)
        return RoleField{TsvColumnRole::Media, RoleForm::NewerName, {}};
    return std::nullopt;
}

std::optional<std::string_view> TsvDialectNames::AoiNameOf(std::string_view field) const {
    // A field made of just the prefix and suffix passes and yields an empty AOI name.
    if (field.size() < aoiPrefix.size() + aoiSuffix.size() || !field.starts_with(aoiPrefix) ||
        !field.ends_with(aoiSuffix))
        return std::nullopt;
    return field.substr(aoiPrefix.size(), field.size() - aoiPrefix.size() - aoiSuffix.size());
}

const TsvDialectNames& NamesOf(TsvDialect dialect) {
    return dialect == TsvDialect::Spaced ? kSpacedNames : kCompactNames;
}

TsvDialect RecogniseDialect(std::string_view headerLine) {
    // Compact is tested first, so a line holding both names is compact.
    if (headerLine.find(kCompactNames.RoleName(TsvColumnRole::Recording)) != std::string_view::npos) {
        return TsvDialect::Compact;
    }
    if (headerLine.find(kSpacedNames.RoleName(TsvColumnRole::Recording)) != std::string_view::npos) {
        return TsvDialect::Spaced;
    }
    return TsvDialect::None;
}

std::optional<TimeUnit> TimeUnitNamed(std::string_view unit) {
    // Comparisons are exact, so "MS" or " ms" gives none.
    if (unit == "ms") return TimeUnit::Milliseconds;
    // μ as the Greek letter (U+03BC) or as the micro sign (U+00B5), in UTF-8; or the ASCII stand-in.
    if (unit == "\xCE\xBCs" || unit == "\xC2\xB5s" || unit == "us") return TimeUnit::Microseconds;
    return std::nullopt;
}

}  // namespace vemox
