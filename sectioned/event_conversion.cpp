// The event conversion of CDorviVexoConverter: one observation file, named and headed after the first
// "[Recording]" row, with a "Start" and a "Stop" mark for every AOI and fixation row of "[Event]", in
// time order. In four steps: the rows are mapped into marks, the first failure among them is reported,
// the marks are put in time order, and they are written in that order.

#include <algorithm>
#include <string>

#include "common/second_core.h"
#include "sectioned/event_rows.h"
#include "sectioned/mark_writing.h"
#include "sectioned/timeline.h"
#include "sectioned/vexo_converter.h"
#include "writing/observation_writer.h"

namespace vemox {
namespace {

// Event rows of fewer bytes than this are mapped by one thread: a helper would cost more than it saves.
constexpr std::uint64_t kSplitEventsFrom = std::uint64_t{1} << 20;

// The failure that the file reports: the first one in file order.
const MappedEvents* FirstFailed(const MappedEvents (&parts)[2]) {
    for (const MappedEvents& part : parts)
        if (part.failure) return &part;
    return nullptr;
}

}  // namespace

ConversionResult CDorviVexoConverter::FailRow(RowMapping mapping, const ExportSection& section,
                                              const RowStore::Row& row, std::string_view what) {
    if (mapping == RowMapping::NoColumns)
        return m_context.Fail(ConversionResult::CannotOpen, row.line,
                              "the \"" + section.rowsTag + "\" column line is empty, yet the section has rows");
    const auto fields = static_cast<std::size_t>(std::count(row.text.begin(), row.text.end(), '\t')) + 1;
    return m_context.Fail(ConversionResult::MalformedContent, row.line,
                          std::string(what) + " has " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
                              "; the \"" + section.rowsTag + "\" column line names " +
                              std::to_string(section.columnIds.Size()));
}

StepEnd CDorviVexoConverter::MapEventRows(const EventColumns& columns, GrowableBuffer<TimelineEntry>& timeline) {
    // A large section is mapped in two halves at once, the second by a helper.
    const RowStore& rows = m_event.rows;
    const std::uint64_t split =
        rows.Bytes() < kSplitEventsFrom ? rows.Bytes() : rows.RowStartAtOrAfter(rows.Bytes() / 2);
    MappedEvents parts[2];
    OnBothCores(
        [&](int part) {
            MapEvents(part == 0 ? rows.Rows(0, split) : rows.Rows(split, rows.Bytes()), m_event, columns,
                      m_context.Cancel(), parts[part]);
        },
        split < rows.Bytes());
    if (parts[0].cancelled || parts[1].cancelled || m_context.CheckCancelled()) return ConversionResult::Cancelled;
    if (const MappedEvents* failed = FirstFailed(parts)) {
        const EventRowFailure& failure = *failed->failure;
        if (failure.mapping != RowMapping::Mapped) return FailRow(failure.mapping, m_event, failure.row, "event row");
        return m_context.Fail(ConversionResult::MalformedContent, failure.row.line, failure.unreadable);
    }
    timeline = std::move(parts[0].timeline);
    timeline.Append(parts[1].timeline.Data(), parts[1].timeline.Size());
    return kGoOn;
}

ConversionResult CDorviVexoConverter::ConvertEvents(Destination& destination) {
    RowStore::Row recordingRow;
    if (!m_recording.rows.Rows().Next(recordingRow))
        return m_context.Fail(ConversionResult::MissingRequiredData, 0, "the file has no \"[Recording]\" row");
    RowValues recordingValues;
    if (const RowMapping mapping = MapStoredRow(recordingRow.text, m_recording.columnIds, recordingValues);
        mapping != RowMapping::Mapped)
        return FailRow(mapping, m_recording, recordingRow, "recording row");

    const auto text = [&recordingValues](std::string_view columnId, std::string_view fallback) {
        return recordingValues.Has(columnId) ? recordingValues.Get(columnId) : fallback;
    };
    const std::string_view projectName = text("ProjectName", "UnknownProject");
    const std::string_view recordingName = text("RecordingName", "UnknownRecording");
    const std::string_view recordingDate = text("RecordingDate", "1970-01-01");
    const std::string_view startTime = text("RecordingStartTime", "00:00:00.000");

    CDorviObservationWriter writer;
    if (!writer.OpenFile(destination, projectName, recordingDate, recordingName))
        return m_context.Fail(ConversionResult::CannotCreateTarget, 0, writer.FailureReason());
    writer.WriteOpening(recordingDate, startTime);

    // Every row is mapped before any mark is written: a bad one fails the file with only its opening.
    const EventColumns columns(m_event.columnIds);
    GrowableBuffer<TimelineEntry> timeline;
    if (const StepEnd end = MapEventRows(columns, timeline)) return *end;

    if (m_context.CheckCancelled()) return ConversionResult::Cancelled;
    SortTimeline(timeline.begin(), timeline.end());

    const bool allWritten = WriteMarksInOrder(std::span<const TimelineEntry>(timeline.begin(), timeline.Size()),
                                              m_event, columns, writer, m_context.Cancel());
    if (!allWritten && !writer.HasFailed() && m_context.CheckCancelled()) return ConversionResult::Cancelled;
    if (!writer.Close()) return m_context.Fail(ConversionResult::CannotCreateTarget, 0, writer.FailureReason());
    return ConversionResult::Converted;
}

}  // namespace vemox
