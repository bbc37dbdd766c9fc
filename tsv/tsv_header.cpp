#include "tsv/tsv_header.h"

#include <cstdint>
#include <string>

#include "common/detail_text.h"
#include "reading/field_cursor.h"

namespace vemox {

StepEnd ReadTsvHeader(LineReader& reader, ConversionContext& context, TsvHeader& header) {
    header = TsvHeader{};
    std::string_view line;
    const bool printable = reader.SkipToPrintable();
    if (printable) reader.ReadLine(line);
    if (const StepEnd end = CheckSourceComplete(reader, context)) return end;
    // The header was due on the line after the ones passed over.
    if (!printable)
        return context.Fail(ConversionResult::NotRecognizable, reader.LineNumber() + 1,
                            "the file holds no printable character");
    const std::uint64_t lineNumber = reader.LineNumber();

    const TsvDialect dialect = RecogniseDialect(line);
    if (dialect == TsvDialect::None) {
        return context.Fail(ConversionResult::NotRecognizable, lineNumber,
                            "the header line contains neither \"RecordingName\" nor \"Recording name\"");
    }
    header.dialect = dialect;
    const TsvDialectNames& names = NamesOf(dialect);
    const std::string_view recordingName = names.RoleName(TsvColumnRole::Recording);
    const std::string_view timestampName = names.RoleName(TsvColumnRole::Timestamp);
    const std::string_view prefix = names.aoiPrefix;
    const std::string_view suffix = names.aoiSuffix;

    std::int64_t recordingCount = 0;
    std::int64_t timestampCount = 0;
    std::int64_t requiredAtFirstAoi = 0;
    std::int64_t firstAoiColumn = -1;
    bool complete = false;
    FieldCursor cursor(line);
    // Column indexes are 32-bit; a line with more fields than that has nothing further to map.
    for (std::int64_t k = 0; k <= INT32_MAX && cursor.MoveTo(static_cast<std::size_t>(k)); ++k) {
        const std::string_view field = cursor.Field();
        const auto index = static_cast<std::int32_t>(k);
        if (const std::optional<TsvColumnRole> role = names.RoleNamed(field))
            header.columns.AddRoleColumn(index, *role);
        if (field == recordingName) ++recordingCount;
        if (field == timestampName) ++timestampCount;
        if (field.size() >= prefix.size() + suffix.size() && field.starts_with(prefix) && field.ends_with(suffix)) {
            header.columns.AddAoiColumn(index,
                                        field.substr(prefix.size(), field.size() - prefix.size() - suffix.size()));
            if (firstAoiColumn < 0) {
                firstAoiColumn = k;
                requiredAtFirstAoi = recordingCount + timestampCount;
            }
        }
        if (recordingCount + timestampCount == 2 && firstAoiColumn >= 0) complete = true;
    }

    if (firstAoiColumn < 0) {
        const std::string pattern = std::string(prefix) + "<name>" + std::string(suffix);
        return context.Fail(ConversionResult::NoAreaOfInterest, lineNumber,
                            "the header has no AOI-hit column (" + QuoteForDetail(pattern) + ")");
    }
    if (recordingCount + timestampCount < 2) {
        std::string missing;
        if (recordingCount == 0) missing = QuoteForDetail(recordingName);
        if (recordingCount == 0 && timestampCount == 0) missing += " and ";
        if (timestampCount == 0) missing += QuoteForDetail(timestampName);
        return context.Fail(ConversionResult::MissingRequiredColumns, lineNumber,
                            "the header has AOI-hit columns but lacks " + missing);
    }
    if (complete) return kGoOn;
    return context.Fail(ConversionResult::InvalidHeader, lineNumber,
                        std::to_string(requiredAtFirstAoi) + " columns named " + QuoteForDetail(recordingName) +
                            " or " + QuoteForDetail(timestampName) + " come before the first AOI-hit column (column " +
                            std::to_string(firstAoiColumn + 1) + "); expected 2");
}

}  // namespace vemox
