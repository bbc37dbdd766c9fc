#include "tsv/tsv_converter.h"

#include <cstdint>
#include <string>

#include "reading/field_cursor.h"
#include "reading/line_reader.h"
#include "tsv/tsv_header.h"
#include "tsv/tsv_row_scan.h"

namespace vemox {

ConversionResult CDorviTsvConverter::FailWrite(std::uint64_t line) {
    m_writer.Close();
    return m_context.Fail(ConversionResult::CannotCreateTarget, line, m_writer.FailureReason());
}

ConversionResult CDorviTsvConverter::Convert(ByteSource& source, Destination& destination) {
    LineReader reader(source, m_context);
    TsvHeader header;
    if (const StepEnd end = ReadTsvHeader(reader, m_context, header)) return *end;
    return ConvertRows(reader, header.columns, destination);
}

ConversionResult CDorviTsvConverter::ConvertRows(LineReader& reader, const TsvColumnMap& columns,
                                                 Destination& destination) {
    TsvRowScan scan(columns);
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
    return CheckSourceComplete(reader, m_context).value_or(ConversionResult::Converted);
}

}  // namespace vemox
