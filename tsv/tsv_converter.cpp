#include "tsv/tsv_converter.h"

#include <cstdint>
#include <string>

#include "tsv/tsv_row_scan.h"
#include "writer/field_cursor.h"
#include "writer/line_reader.h"

namespace vemox {
namespace {

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

}  // namespace

CDorviTsvConverter::CDorviTsvConverter(ConversionContext& context) : m_context(context), m_writer(context) {}

ConversionResult CDorviTsvConverter::FailWrite(std::uint64_t line) {
    m_writer.Close();
    return m_context.Fail(ConversionResult::CannotCreateTarget, line, m_writer.FailureReason());
}

ConversionResult CDorviTsvConverter::Convert(ByteSource& source, Destination& destination) {
    LineReader reader(source, m_context);
    const ConversionResult header = ReadHeader(reader);
    if (header != ConversionResult::Converted) return header;
    return ConvertRows(reader, destination);
}

ConversionResult CDorviTsvConverter::ReadHeader(LineReader& reader) {
    m_columns.Clear();
    std::string_view line;
    const bool printable = reader.SkipToPrintable();
    if (printable) reader.ReadLine(line);
    if (const ConversionResult read = CheckSourceComplete(reader, m_context); read != ConversionResult::Converted)
        return read;
    // The header was due on the line after the ones passed over.
    if (!printable)
        return m_context.Fail(ConversionResult::NotRecognizable, reader.LineNumber() + 1,
                              "the file holds no printable character");
    const std::uint64_t lineNumber = reader.LineNumber();

    const TsvDialect dialect = RecogniseDialect(line);
    if (dialect == TsvDialect::None) {
        return m_context.Fail(ConversionResult::NotRecognizable, lineNumber,
                              "the header line contains neither \"RecordingName\" nor \"Recording name\"");
    }
    m_dialect = dialect;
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
        if (const std::optional<TsvColumnRole> role = names.RoleNamed(field)) m_columns.AddRoleColumn(index, *role);
        if (field == recordingName) ++recordingCount;
        if (field == timestampName) ++timestampCount;
        if (field.size() >= prefix.size() + suffix.size() && field.starts_with(prefix) && field.ends_with(suffix)) {
            m_columns.AddAoiColumn(index, field.substr(prefix.size(), field.size() - prefix.size() - suffix.size()));
            if (firstAoiColumn < 0) {
                firstAoiColumn = k;
                requiredAtFirstAoi = recordingCount + timestampCount;
            }
        }
        if (recordingCount + timestampCount == 2 && firstAoiColumn >= 0) complete = true;
    }

    if (firstAoiColumn < 0) {
        const std::string pattern = std::string(prefix) + "<name>" + std::string(suffix);
        return m_context.Fail(ConversionResult::NoAreaOfInterest, lineNumber,
                              "the header has no AOI-hit column (" + Quoted(pattern) + ")");
    }
    if (recordingCount + timestampCount < 2) {
        std::string missing;
        if (recordingCount == 0) missing = Quoted(recordingName);
        if (recordingCount == 0 && timestampCount == 0) missing += " and ";
        if (timestampCount == 0) missing += Quoted(timestampName);
        return m_context.Fail(ConversionResult::MissingRequiredColumns, lineNumber,
                              "the header has AOI-hit columns but lacks " + missing);
    }
    if (complete) return ConversionResult::Converted;
    return m_context.Fail(ConversionResult::InvalidHeader, lineNumber,
                          std::to_string(requiredAtFirstAoi) + " columns named " + Quoted(recordingName) + " or " +
                              Quoted(timestampName) + " come before the first AOI-hit column (column " +
                              std::to_string(firstAoiColumn + 1) + "); expected 2");
}

ConversionResult CDorviTsvConverter::ConvertRows(LineReader& reader, Destination& destination) {
    TsvRowScan scan(m_columns);
    const std::string& project = scan.Value(TsvColumnRole::Project);
    const std::string& date = scan.Value(TsvColumnRole::Date);
    const std::string& recording = scan.Value(TsvColumnRole::Recording);
    const std::string& timestamp = scan.Value(TsvColumnRole::Timestamp);
    const std::string& media = scan.Value(TsvColumnRole::Media);
    const std::string& startTime = scan.Value(TsvColumnRole::StartTime);

    std::string_view row;
    reader.IndexLines();
    while (reader.ReadLine(row)) {
        scan.ScanRow(row);
        if (scan.RecordingChanged()) {
            if (!m_writer.OpenFile(destination, project, date, recording)) return FailWrite(reader.LineNumber());
            m_writer.WriteOpening(date, startTime);
        }
        // Before the first file is open there is nowhere to write a change to.
        if (m_writer.IsOpen()) {
            for (std::size_t change = 0; change < scan.ChangeCount(); ++change) {
                if (scan.ChangeIsStart(change)) {
                    m_writer.WriteStart(timestamp, scan.ChangedAoi(change), media, "");
                } else {
                    m_writer.WriteStop(timestamp, scan.ChangedAoi(change), media, "");
                }
            }
        }
        if (m_writer.HasFailed()) return FailWrite(reader.LineNumber());
    }
    if (!m_writer.Close()) return FailWrite(reader.LineNumber());
    return CheckSourceComplete(reader, m_context);
}

}  // namespace vemox
