// The event conversion of CDorviVexoConverter: one observation file, named and headed after the first
// "[Recording]" row, with a "Start" and a "Stop" mark for every AOI and fixation row of "[Event]", in
// time order. In four steps: the rows are mapped into marks (mostly while they were read), the first
// failure among them is reported, the marks are put in time order, and they are written in that order.

#include <string>

#include "sectioned/event_rows.h"
#include "sectioned/mark_writing.h"
#include "sectioned/timeline.h"
#include "sectioned/vexo_converter.h"
#include "writing/observation_writer.h"

namespace vemox {

ConversionResult CDorviVexoConverter::FailRow(RowMapping mapping, const ExportSection& section, std::uint64_t line,
                                              std::size_t fields, std::string_view what) {
    if (mapping == RowMapping::NoColumns)
        return m_context.Fail(ConversionResult::CannotOpen, line,
                              "the \"" + section.rowsTag + "\" column line is empty, yet the section has rows");
    return m_context.Fail(ConversionResult::MalformedContent, line,
                          std::string(what) + " has " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
                              "; the \"" + section.rowsTag + "\" column line names " +
                              std::to_string(section.columnIds.Size()));
}

StepEnd CDorviVexoConverter::MapEventRows(GrowableBuffer<TimelineEntry>& timeline) {
    MappedEvents mappedNow;
    const bool asRead = m_eventsAsRead.HoldsFor(m_event);
    if (!asRead) MapEvents(m_event, m_context.Cancel(), mappedNow);
    MappedEvents& mapped = asRead ? m_eventsAsRead.Marks() : mappedNow;
    if (mapped.cancelled || m_context.CheckCancelled()) return ConversionResult::Cancelled;
    if (mapped.failure) {
        const EventRowFailure& failure = *mapped.failure;
        if (failure.mapping != RowMapping::Mapped)
            return FailRow(failure.mapping, m_event, failure.line, failure.fields, "event row");
        return m_context.Fail(ConversionResult::MalformedContent, failure.line, failure.unreadable);
    }
    timeline = std::move(mapped.timeline);
    return kGoOn;
}

ConversionResult CDorviVexoConverter::ConvertEvents(Destination& destination) {
    RowStore::Row recordingRow;
    if (!m_recording.rows.Rows().Next(recordingRow))
        return m_context.Fail(ConversionResult::MissingRequiredData, 0, "the file has no \"[Recording]\" row");
    RowValues recordingValues;
    if (const RowMapping mapping = MapStoredRow(recordingRow.text, m_recording.columnIds, recordingValues);
        mapping != RowMapping::Mapped)
        return FailRow(mapping, m_recording, recordingRow.line, FieldCountOf(recordingRow.text), "recording row");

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
    if (const StepEnd end = MapEventRows(timeline)) return *end;

    if (m_context.CheckCancelled()) return ConversionResult::Cancelled;
    SortTimeline(timeline.begin(), timeline.end());

    const bool allWritten = WriteMarksInOrder(std::span<const TimelineEntry>(timeline.begin(), timeline.Size()),
                                              m_event, columns, writer, m_context.Cancel());
    if (!allWritten && !writer.HasFailed() && m_context.CheckCancelled()) return ConversionResult::Cancelled;
    if (!writer.Close()) return m_context.Fail(ConversionResult::CannotCreateTarget, 0, writer.FailureReason());
    return ConversionResult::Converted;
}

}  // namespace vemox
