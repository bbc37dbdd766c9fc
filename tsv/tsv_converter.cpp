#include "tsv/tsv_converter.h"

#include <cstdint>
#include <memory>
#include <string>

#include "common/detail_text.h"
#include "reading/field_cursor.h"
#include "reading/line_reader.h"
#include "tsv/tsv_header.h"
#include "tsv/tsv_row_filter.h"
#include "tsv/tsv_row_scan.h"
#include "tsv/tsv_timestamp.h"

namespace vemox {

ConversionResult CDorviTsvConverter::FailWrite(std::uint64_t line) {
    m_writer.Close();
    return m_context.Fail(ConversionResult::CannotCreateTarget, line, m_writer.FailureReason());
}

ConversionResult CDorviTsvConverter::Convert(ByteSource& source, Destination& destination) {
    LineReader reader(source, m_context);
    TsvHeader header;
    if (const StepEnd end = ReadTsvHeader(reader, m_context, header)) return *end;
    return ConvertRows(reader, header, destination);
}

ConversionResult CDorviTsvConverter::ConvertRows(LineReader& reader, const TsvHeader& header,
                                                 Destination& destination) {
    TsvRowScan scan(header.columns);
    const std::string& project = scan.Value(TsvColumnRole::Project);
    const std::string& date = scan.Value(TsvColumnRole::Date);
    const std::string& recording = scan.Value(TsvColumnRole::Recording);
    const std::string& media = scan.Value(TsvColumnRole::Media);
    const std::string& startTime = scan.Value(TsvColumnRole::StartTime);
    TimestampText timestamp(scan, header.roleColumnNames[static_cast<std::size_t>(TsvColumnRole::Timestamp)]);

    LinePart part;
    // Rows that repeat the row before in every respect that the scan looks at are passed over unread.
    reader.IndexLines(std::make_shared<TsvRowFilter>(header.columns));
    while (reader.ReadLinePart(part)) {
        if (part.last) {
            scan.ScanRow(part.bytes);
        } else {
            // A row longer than a whole line, taken part by part; a row that the data cuts short is none.
            scan.BeginLongRow();
            scan.AddLongRowPart(part.bytes);
            while (!part.last && reader.ReadLinePart(part)) scan.AddLongRowPart(part.bytes);
            if (!part.last) break;
            if (!scan.EndLongRow()) return FailTooLongValue(header, scan.TooLongRole(), reader.LineNumber());
        }
        // The lines of one row go to the file in one write.
        const bool opens = scan.RecordingChanged();
        // Before the first file is open there is nowhere to write a change to.
        const bool changes = (opens || m_writer.IsOpen()) && scan.ChangeCount() > 0;
        if (!opens && !changes) continue;
        m_writer.HoldLines();
        if (opens) {
            if (!m_writer.OpenFile(destination, project, date, recording)) return FailWrite(reader.LineNumber());
            m_writer.WriteOpening(date, startTime);
        }
        if (changes) {
            const std::optional<std::string_view> time = timestamp.Text();
            if (!time) {
                m_writer.Close();
                return m_context.Fail(ConversionResult::MalformedContent, reader.LineNumber(), timestamp.Why());
            }
            for (std::size_t change = 0; change < scan.ChangeCount(); ++change) {
                if (scan.ChangeIsStart(change)) {
                    m_writer.WriteStart(*time, scan.ChangedAoi(change), media, "");
                } else {
                    m_writer.WriteStop(*time, scan.ChangedAoi(change), media, "");
                }
            }
        }
        m_writer.HandHeldLines();
        if (m_writer.HasFailed()) return FailWrite(reader.LineNumber());
    }
    if (!m_writer.Close()) return FailWrite(reader.LineNumber());
    return CheckSourceComplete(reader, m_context).value_or(ConversionResult::Converted);
}

ConversionResult CDorviTsvConverter::FailTooLongValue(const TsvHeader& header, TsvColumnRole role, std::uint64_t line) {
    m_writer.Close();
    return m_context.Fail(ConversionResult::MalformedContent, line,
                          "the " + QuoteForDetail(header.roleColumnNames[static_cast<std::size_t>(role)]) +
                              " value is longer than " + std::to_string(TsvLongRow::kLongestValue) +
                              " bytes, longer than any value of that column can be");
}

}  // namespace vemox
