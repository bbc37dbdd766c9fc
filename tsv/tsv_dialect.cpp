#include "tsv/tsv_dialect.h"

namespace vemox {
namespace {

constexpr TsvDialectNames kCompactNames{
    .roleNames = {"RecordingName", "RecordingDate", "RecordingTimestamp", "MediaName", "LocalTimeStamp",
                  "MarvoProjectName"},
    .aoiPrefix = "AOI[",
    .aoiSuffix = "]Hit",
};

constexpr TsvDialectNames kSpacedNames{
    .roleNames = {"Recording name", "Recording date", "Recording timestamp", "Recording media name",
                  "Recording start time", "Project name"},
    .aoiPrefix = "AOI hit [",
    .aoiSuffix = "]",
};

}  // namespace

const TsvDialectNames& NamesOf(TsvDialect dialect) {
    return dialect == TsvDialect::Spaced ? kSpacedNames : kCompactNames;
}

TsvDialect RecogniseDialect(std::string_view headerLine) {
    if (headerLine.find(kCompactNames.RoleName(TsvColumnRole::Recording)) != std::string_view::npos) {
        return TsvDialect::Compact;
    }
    if (headerLine.find(kSpacedNames.RoleName(TsvColumnRole::Recording)) != std::string_view::npos) {
        return TsvDialect::Spaced;
    }
    return TsvDialect::None;
}

}  // namespace vemox
