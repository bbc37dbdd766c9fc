// The event conversion of CDorviVexoConverter: one observation file, named and headed after the first
// "[Recording]" row, with a "Start" and a "Stop" mark for every AOI and fixation row of "[Event]", in
// time order.

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "conversion/byte_scan.h"
#include "conversion/run_aside.h"
#include "sectioned/decimal_number.h"
#include "sectioned/growable_buffer.h"
#include "sectioned/line_patterns.h"
#include "sectioned/timeline.h"
#include "sectioned/vexo_converter.h"
#include "writer/observation_lines.h"
#include "writer/observation_writer.h"

namespace vemox {
namespace {

// Event rows are mapped, and marks written, in batches of this many between two looks at the cancel
// token: a few milliseconds of work.
constexpr std::size_t kMarksBetweenCancelChecks = 4096;

// Event rows of fewer bytes than this are mapped by one thread: a helper would cost more than it saves.
constexpr std::uint64_t kSplitEventsFrom = std::uint64_t{1} << 20;

// Where the columns that the conversion reads stand in the "[Event]" column line, found once.
struct EventColumns {
    explicit EventColumns(const std::vector<std::string>& ids)
        : category(RowValues::ColumnOf(ids, "Category")),
          type(RowValues::ColumnOf(ids, "Type")),
          timestamp(RowValues::ColumnOf(ids, "RecordingTimestamp")),
          duration(RowValues::ColumnOf(ids, "Duration")),
          aoiName(RowValues::ColumnOf(ids, "AoiName")),
          mediaName(RowValues::ColumnOf(ids, "MediaName")),
          pointX(RowValues::ColumnOf(ids, "FixationPointX")),
          pointY(RowValues::ColumnOf(ids, "FixationPointY")) {}

    std::size_t category, type, timestamp, duration, aoiName, mediaName, pointX, pointY;
};

// The fields of a stored row that ends within its first chunk, found from its tab mask alone: no list of
// fields is built. Event rows are mostly that short.
template <class Scan>
class ChunkRow {
public:
    // False when the row at `row` (from a RowStore) goes on past its first chunk.
    bool Load(const char* row) {
        const std::uint64_t ends = Scan::Mask(row, '\n');
        if (ends == 0) return false;
        m_row = row;
        m_size = static_cast<std::size_t>(std::countr_zero(ends));
        m_tabs = Scan::Mask(row, '\t') & ((std::uint64_t{1} << m_size) - 1);
        m_fields = Scan::Popcount(m_tabs) + 1;
        return true;
    }
    std::size_t Size() const { return m_fields; }
    // Field `column`; empty for a column the row does not have (RowValues::kNoColumn included).
    std::string_view At(std::size_t column) const {
        if (column >= m_fields) return {};
        const std::size_t start = column == 0 ? 0 : TabAt(column - 1) + 1;
        const std::size_t end = column + 1 == m_fields ? m_size : TabAt(column);
        return {m_row + start, end - start};
    }

private:
    std::size_t TabAt(std::size_t index) const {
        return static_cast<std::size_t>(std::countr_zero(Scan::DropLowest(m_tabs, index)));
    }

    const char* m_row = nullptr;
    std::size_t m_size = 0;
    std::uint64_t m_tabs = 0;
    std::size_t m_fields = 0;
};

template <class Values>
bool IsAccepted(const Values& values, const EventColumns& columns) {
    const std::string_view category = values.At(columns.category);
    return category == "AOI" || (category == "EyeMovement" && values.At(columns.type) == "Fixation");
}

// The texts of a mark; the strings are reused from mark to mark.
struct MarkTexts {
    std::string name;
    std::string_view media;
    std::string point;
};

template <class Values>
void ComposeMarkTexts(const Values& values, const EventColumns& columns, MarkTexts& texts) {
    const std::string_view category = values.At(columns.category);
    texts.name.clear();
    texts.point.clear();
    if (category == "EyeMovement") {
        texts.name.append(category).append(" - ").append(values.At(columns.type));
        texts.media = {};
        texts.point.append("X=").append(values.At(columns.pointX)).append(" Y=").append(values.At(columns.pointY));
    } else {
        texts.name.append(values.At(columns.aoiName)).append(" - ").append(values.At(columns.type));
        texts.media = values.At(columns.mediaName);
    }
}

// Formats marks into observation lines; each thread that formats has one of its own.
class MarkFormatter {
public:
    MarkFormatter(const ExportSection& events, const EventColumns& columns) : m_events(events), m_columns(columns) {}

    void Format(const TimelineEntry* first, const TimelineEntry* last, ObservationLines& lines) {
        lines.Clear();
        DispatchScan([&](auto scan) { FormatWith<decltype(scan)>(first, last, lines); });
    }

private:
    template <class Scan>
    void FormatWith(const TimelineEntry* first, const TimelineEntry* last, ObservationLines& lines) {
        ChunkRow<Scan> row;
        for (const TimelineEntry* mark = first; mark != last; ++mark) {
            // The rows were checked when they were mapped: here they only give their fields.
            if (row.Load(m_events.rows.RowBytes(mark->RowOffset()))) {
                ComposeMarkTexts(row, m_columns, m_texts);
            } else {
                CDorviVexoConverter::MapStoredRow(m_events.rows.RowAt(mark->RowOffset()), m_events.columnIds, m_values);
                ComposeMarkTexts(m_values, m_columns, m_texts);
            }
            const std::to_chars_result digits = std::to_chars(m_time, m_time + sizeof m_time, mark->time);
            const std::string_view time(m_time, static_cast<std::size_t>(digits.ptr - m_time));
            lines.AddRow(time, m_texts.name, mark->IsStart() ? "Start" : "Stop", m_texts.media, m_texts.point);
        }
    }

    const ExportSection& m_events;
    const EventColumns& m_columns;
    RowValues m_values;
    MarkTexts m_texts;
    char m_time[24];
};

// What mapping a part of the event rows found: the marks of its accepted rows, or where it stopped.
struct MappedEvents {
    GrowableBuffer<TimelineEntry> timeline;
    // Converted; MalformedContent or CannotOpen at `badRow`; Cancelled.
    ConversionResult result = ConversionResult::Converted;
    RowStore::Row badRow;
    std::string unreadable;  // why a number of `badRow` cannot be read; "" when the row itself did not map
};

// Maps the rows of `rows`: every row must map (a bad one ends the part), and accepted rows add two
// marks each. May run on any thread: it only reads the rows and looks at the token.
void MapEvents(RowStore::Cursor rows, const ExportSection& events, const EventColumns& columns,
               const CancelToken& cancel, MappedEvents& mapped);

// Why a time text cannot be read, or "" when it can.
std::string UnreadableNumber(std::size_t column, std::string_view columnId, std::string_view text,
                             std::uint64_t& value) {
    if (column == RowValues::kNoColumn)
        return "event row has no \"" + std::string(columnId) + "\" (the \"[Event]\" column line lacks it)";
    switch (ReadDecimalNumber(text, value)) {
        case NumberReading::Read: return {};
        case NumberReading::NoDigit:
            return "event row: \"" + std::string(columnId) + "\" is not a number (found " + QuoteForDetail(text) + ")";
        case NumberReading::TooLarge:
            return "event row: \"" + std::string(columnId) + "\" is 2^64 or more (found " + QuoteForDetail(text) + ")";
    }
    return {};
}

// The marks of one accepted row, whose fields `values` gives; false (with the reason noted) when a
// time cannot be read.
template <class Values>
bool AddMarks(const Values& values, const EventColumns& columns, bool timestampInMs, const RowStore::Row& row,
              MappedEvents& mapped) {
    std::uint64_t start = 0;
    std::uint64_t duration = 0;
    mapped.unreadable = UnreadableNumber(columns.timestamp, "RecordingTimestamp", values.At(columns.timestamp), start);
    if (mapped.unreadable.empty())
        mapped.unreadable = UnreadableNumber(columns.duration, "Duration", values.At(columns.duration), duration);
    if (!mapped.unreadable.empty()) {
        mapped.result = ConversionResult::MalformedContent;
        mapped.badRow = row;
        return false;
    }
    if (!timestampInMs) start /= 1000;
    mapped.timeline.PushBack(TimelineEntry::Start(start, row.offset));
    mapped.timeline.PushBack(TimelineEntry::Stop(start + duration, row.offset));
    return true;
}

template <class Scan>
void MapEventsWith(RowStore::Cursor rows, const ExportSection& events, const EventColumns& columns,
                   const CancelToken& cancel, MappedEvents& mapped) {
    const auto timestampInfo = events.columnInfos.find("RecordingTimestamp");
    const bool timestampInMs = timestampInfo != events.columnInfos.end() && timestampInfo->second.unit == "ms";
    ChunkRow<Scan> chunkRow;
    RowValues values;
    RowStore::Row row;
    for (std::size_t count = 1; rows.Next(row); ++count) {
        if (count % kMarksBetweenCancelChecks == 0 && cancel.IsCancelled()) {
            mapped.result = ConversionResult::Cancelled;
            return;
        }
        // A short row with the right number of fields maps from its tab mask; any other goes through
        // MapRow, which also says what is wrong with it.
        if (!row.text.empty() && chunkRow.Load(events.rows.RowBytes(row.offset)) &&
            chunkRow.Size() == events.columnIds.size()) {
            if (IsAccepted(chunkRow, columns) && !AddMarks(chunkRow, columns, timestampInMs, row, mapped)) return;
            continue;
        }
        mapped.result = CDorviVexoConverter::MapStoredRow(row.text, events.columnIds, values);
        if (mapped.result != ConversionResult::Converted) {
            mapped.badRow = row;
            return;
        }
        if (IsAccepted(values, columns) && !AddMarks(values, columns, timestampInMs, row, mapped)) return;
    }
}

void MapEvents(RowStore::Cursor rows, const ExportSection& events, const EventColumns& columns,
               const CancelToken& cancel, MappedEvents& mapped) {
    DispatchScan([&](auto scan) { MapEventsWith<decltype(scan)>(rows, events, columns, cancel, mapped); });
}

}  // namespace

ConversionResult CDorviVexoConverter::FailRow(ConversionResult result, const ExportSection& section,
                                              const RowStore::Row& row, std::string_view what) {
    const std::string tag(TagOf(section));
    if (result == ConversionResult::CannotOpen)
        return m_context.Fail(result, row.line, "the \"" + tag + "\" column line is empty, yet the section has rows");
    const auto fields = static_cast<std::size_t>(std::count(row.text.begin(), row.text.end(), '\t')) + 1;
    return m_context.Fail(result, row.line,
                          std::string(what) + " has " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
                              "; the \"" + tag + "\" column line names " + std::to_string(section.columnIds.size()));
}

ConversionResult CDorviVexoConverter::ConvertEvents(Destination& destination) {
    RowStore::Row recordingRow;
    if (!m_recording.rows.Rows().Next(recordingRow))
        return m_context.Fail(ConversionResult::MissingRequiredData, 0, "the file has no \"[Recording]\" row");
    RowValues recordingValues;
    ConversionResult result = MapStoredRow(recordingRow.text, m_recording.columnIds, recordingValues);
    if (result != ConversionResult::Converted) return FailRow(result, m_recording, recordingRow, "recording row");

    const auto text = [&recordingValues](std::string_view columnId, std::string_view fallback) {
        return recordingValues.Has(columnId) ? recordingValues.Get(columnId) : fallback;
    };
    const std::string_view projectName = text("ProjectName", "UnknownProject");
    const std::string_view recordingName = text("RecordingName", "UnknownRecording");
    const std::string_view recordingDate = text("RecordingDate", "1970-01-01");
    const std::string_view startTime = text("RecordingStartTime", "00:00:00.000");

    CDorviObservationWriter writer(m_context);
    if (!writer.OpenFile(destination, projectName, recordingDate, recordingName))
        return m_context.Fail(ConversionResult::CannotCreateTarget, 0, writer.FailureReason());
    writer.WriteOpening(recordingDate, startTime);

    // Every row is mapped (a bad one fails the file before any mark is written); accepted rows add
    // two marks each. A large section is mapped in two halves at once, the second by a helper; the
    // first failure in file order is the one reported.
    const EventColumns columns(m_event.columnIds);
    const RowStore& rows = m_event.rows;
    const std::uint64_t split =
        rows.Bytes() < kSplitEventsFrom ? rows.Bytes() : rows.RowStartAtOrAfter(rows.Bytes() / 2);
    MappedEvents first;
    MappedEvents second;
    {
        std::future<void> helper;
        if (split < rows.Bytes()) {
            helper = RunAside(
                [&] { MapEvents(rows.Rows(split, rows.Bytes()), m_event, columns, m_context.Cancel(), second); });
        }
        MapEvents(rows.Rows(0, split), m_event, columns, m_context.Cancel(), first);
        if (helper.valid()) helper.get();
    }
    for (MappedEvents* part : {&first, &second}) {
        if (part->result == ConversionResult::Cancelled || m_context.CheckCancelled())
            return ConversionResult::Cancelled;
        if (part->result == ConversionResult::Converted) continue;
        if (part->unreadable.empty()) return FailRow(part->result, m_event, part->badRow, "event row");
        return m_context.Fail(part->result, part->badRow.line, std::move(part->unreadable));
    }
    GrowableBuffer<TimelineEntry>& timeline = first.timeline;
    timeline.Append(second.timeline.Data(), second.timeline.Size());
    second.timeline.Release();

    if (m_context.CheckCancelled()) return ConversionResult::Cancelled;
    SortTimeline(timeline.begin(), timeline.end());

    // The marks go out in batches, one write each (a line per write would cost a system call per
    // mark). Formatting is most of the work: this thread and a helper take batches in turn, each formats
    // the batch it took into lines of its own and writes them as soon as the batch before is written,
    // so that one writes while the other formats.
    const CancelToken& cancel = m_context.Cancel();
    const TimelineEntry* const marks = timeline.begin();
    const std::size_t markCount = timeline.Size();
    const std::size_t batchCount = (markCount + kMarksBetweenCancelChecks - 1) / kMarksBetweenCancelChecks;
    std::atomic<std::size_t> nextToTake{0};
    std::mutex turn;
    std::condition_variable written;
    std::size_t nextToWrite = 0;  // under `turn`
    bool stop = false;            // under `turn`: cancelled, the disk failed, or the other side threw
    const auto work = [&](MarkFormatter& formatter, ObservationLines& lines) {
        try {
            for (std::size_t batch; (batch = nextToTake++) < batchCount;) {
                const std::size_t first = batch * kMarksBetweenCancelChecks;
                formatter.Format(marks + first, marks + std::min(first + kMarksBetweenCancelChecks, markCount), lines);
                std::unique_lock lock(turn);
                written.wait(lock, [&] { return nextToWrite == batch || stop; });
                if (stop) return;
                writer.WriteLines(lines);
                // The disk is full or gone: no use writing on.
                if (writer.HasFailed() || cancel.IsCancelled()) stop = true;
                ++nextToWrite;
                written.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(turn);
            stop = true;
            written.notify_all();
            throw;
        }
    };
    // Each side's state on cache lines of its own: shared lines would pass between the cores on every
    // mark.
    struct alignas(128) Side {
        Side(const ExportSection& events, const EventColumns& columns) : formatter(events, columns) {}
        MarkFormatter formatter;
        ObservationLines lines;
    };
    Side mine(m_event, columns);
    Side helpers(m_event, columns);
    {
        std::future<void> helper;
        if (batchCount > 1) helper = RunAside([&] { work(helpers.formatter, helpers.lines); });
        work(mine.formatter, mine.lines);
        if (helper.valid()) helper.get();
    }
    if (!writer.HasFailed() && nextToWrite < batchCount && m_context.CheckCancelled())
        return ConversionResult::Cancelled;
    if (!writer.Close()) return m_context.Fail(ConversionResult::CannotCreateTarget, 0, writer.FailureReason());
    return ConversionResult::Converted;
}

}  // namespace vemox
