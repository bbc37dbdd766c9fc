#include "tsv/tsv_converter.h"

#include <cstdint>
#include <string>

#include "platform/path_text.h"
#include "tsv/field_cursor.h"
#include "tsv/tsv_row_scan.h"
#include "writer/line_reader.h"

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

}  // namespace

CDorviTsvConverter::CDorviTsvConverter(ConversionObserver& observer) : m_observer(observer), m_writer(observer) {}

ConversionResult CDorviTsvConverter::Fail(std::uint64_t line, ConversionResult result, std::string_view reason) {
    m_observer.OnFailureDetail(line, reason);
    return result;
}

ConversionResult CDorviTsvConverter::FailRead(const LineReader& reader) {
    return Fail(reader.LineNumber(), ConversionResult::CannotOpen,
                "the file could not be read to its end: " + reader.ReadFailureReason());
}

ConversionResult CDorviTsvConverter::FailWrite(std::uint64_t line) {
    m_writer.Close();
    return Fail(line, ConversionResult::CannotCreateTarget, m_writer.FailureReason());
}

ConversionResult CDorviTsvConverter::Convert(const std::filesystem::path& source,
                                             const std::filesystem::path& destination) {
    LineReader reader(m_observer);
    if (!reader.Open(source)) {
        return Fail(0, ConversionResult::CannotOpen, "cannot open " + PathToUtf8(source) + ": " + reader.LastError());
    }
    const ConversionResult header = ReadHeader(reader);
    if (header != ConversionResult::Converted) return header;
    return ConvertRows(reader, destination);
}

ConversionResult CDorviTsvConverter::ReadHeader(LineReader& reader) {
    ClearColumnMaps();
    std::string_view line;
    if (!SkipToPrintable(reader)) {
        if (reader.ReadFailed()) return FailRead(reader);
        // The header was due on the line after the ones passed over.
        return Fail(reader.LineNumber() + 1, ConversionResult::NotRecognizable,
                    "the file holds no printable character");
    }
    reader.ReadLine(line);
    if (reader.ReadFailed()) return FailRead(reader);
    const std::uint64_t lineNumber = reader.LineNumber();

    const TsvDialect dialect = RecogniseDialect(line);
    if (dialect == TsvDialect::None) {
        return Fail(lineNumber, ConversionResult::NotRecognizable,
                    "the header line contains neither \"RecordingName\" nor \"Recording name\"");
    }
    m_dialect = dialect;
    const TsvDialectNames& names = NamesOf(dialect);
    for (std::size_t role = 0; role < kTsvRoleCount; ++role) {
        m_roleByName.emplace(names.roleNames[role], static_cast<TsvColumnRole>(role));
    }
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
        if (const auto role = m_roleByName.find(field); role != m_roleByName.end()) AddRoleColumn(index, role->second);
        if (field == recordingName) ++recordingCount;
        if (field == timestampName) ++timestampCount;
        if (field.size() >= prefix.size() + suffix.size() && field.starts_with(prefix) && field.ends_with(suffix)) {
            AddAoiColumn(index, field.substr(prefix.size(), field.size() - prefix.size() - suffix.size()));
            if (firstAoiColumn < 0) {
                firstAoiColumn = k;
                requiredAtFirstAoi = recordingCount + timestampCount;
            }
        }
        if (recordingCount + timestampCount == 2 && firstAoiColumn >= 0) complete = true;
    }

    if (firstAoiColumn < 0) {
        const std::string pattern = std::string(prefix) + "<name>" + std::string(suffix);
        return Fail(lineNumber, ConversionResult::NoAreaOfInterest,
                    "the header has no AOI-hit column (" + Quoted(pattern) + ")");
    }
    if (recordingCount + timestampCount < 2) {
        std::string missing;
        if (recordingCount == 0) missing = Quoted(recordingName);
        if (recordingCount == 0 && timestampCount == 0) missing += " and ";
        if (timestampCount == 0) missing += Quoted(timestampName);
        return Fail(lineNumber, ConversionResult::MissingRequiredColumns,
                    "the header has AOI-hit columns but lacks " + missing);
    }
    if (complete) return ConversionResult::Converted;
    return Fail(lineNumber, ConversionResult::InvalidHeader,
                std::to_string(requiredAtFirstAoi) + " columns named " + Quoted(recordingName) + " or " +
                    Quoted(timestampName) + " come before the first AOI-hit column (column " +
                    std::to_string(firstAoiColumn + 1) + "); expected 2");
}

ConversionResult CDorviTsvConverter::ConvertRows(LineReader& reader, const std::filesystem::path& destination) {
    TsvRowScan scan(m_columns);
    const std::string& project = scan.Value(TsvColumnRole::Project);
    const std::string& date = scan.Value(TsvColumnRole::Date);
    const std::string& recording = scan.Value(TsvColumnRole::Recording);
    const std::string& timestamp = scan.Value(TsvColumnRole::Timestamp);
    const std::string& media = scan.Value(TsvColumnRole::Media);
    const std::string& startTime = scan.Value(TsvColumnRole::StartTime);

    std::string_view row;
    while (reader.ReadLine(row)) {
        scan.ScanRow(row);
        if (scan.RecordingChanged()) {
            if (!m_writer.OpenFile(destination, project, date, recording)) return FailWrite(reader.LineNumber());
            m_writer.WriteHeader(date, startTime);
            m_writer.WriteRow("0", "", "", "", "");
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
    if (reader.ReadFailed()) return FailRead(reader);
    return ConversionResult::Converted;
}
