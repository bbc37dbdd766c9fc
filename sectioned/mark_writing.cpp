#include "sectioned/mark_writing.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/second_core.h"
#include "scan/byte_scan.h"
#include "writing/observation_lines.h"

namespace vemox {
namespace {

// Adds the line of a mark whose row gives `values`: a fixation names its type and point, any other
// event its AOI, type and media. The cells come from a row split at its line end: none holds an LF.
template <class Values>
void AddMarkLine(const Values& values, const EventColumns& columns, std::string_view time, std::string_view event,
                 ObservationLines& lines) {
    const std::string_view category = values.At(columns.category);
    const std::string_view type = values.At(columns.type);
    if (category == "EyeMovement") {
        lines.AddRowOfPiecesWithoutLineFeed({time}, {category, " - ", type}, {event}, {},
                                            {"X=", values.At(columns.pointX), " Y=", values.At(columns.pointY)});
    } else {
        lines.AddRowOfPiecesWithoutLineFeed({time}, {values.At(columns.aoiName), " - ", type}, {event},
                                            {values.At(columns.mediaName)}, {});
    }
}

// Formats marks into observation lines; each thread that formats has one of its own, on cache lines of
// its own (shared lines would pass between the cores on every mark).
class alignas(128) MarkFormatter {
public:
    MarkFormatter(const ExportSection& events, const EventColumns& columns) : m_events(events), m_columns(columns) {}

    const ObservationLines& Format(std::span<const TimelineEntry> marks) {
        m_lines.Clear();
        DispatchScan([&](auto scan) { FormatWith<decltype(scan)>(marks); });
        return m_lines;
    }

private:
    template <class Scan>
    void FormatWith(std::span<const TimelineEntry> marks) {
        ChunkRow<Scan> row;
        // The marks are in time order, their rows scattered over the store: each row is asked for
        // some marks ahead, so that reading it does not wait on memory (waiting was half the time
        // spent here).
        for (std::size_t ahead = 0; ahead < std::min(kRowsAhead, marks.size()); ++ahead) FetchRow(marks[ahead]);
        for (std::size_t index = 0; index < marks.size(); ++index) {
            if (index + kRowsAhead < marks.size()) FetchRow(marks[index + kRowsAhead]);
            const TimelineEntry& mark = marks[index];
            const std::to_chars_result digits = std::to_chars(m_time, m_time + sizeof m_time, mark.time);
            const std::string_view time(m_time, static_cast<std::size_t>(digits.ptr - m_time));
            const std::string_view event = mark.IsStart() ? "Start" : "Stop";
            // The rows were checked when they were mapped: here they only give their fields.
            if (row.Load(m_events.rows.RowBytes(mark.RowOffset()))) {
                AddMarkLine(row, m_columns, time, event, m_lines);
            } else {
                MapStoredRow(m_events.rows.RowAt(mark.RowOffset()), m_events.columnIds, m_values);
                AddMarkLine(m_values, m_columns, time, event, m_lines);
            }
        }
    }

    static constexpr std::size_t kRowsAhead = 16;

    // A row is read as one chunk from its start (the store keeps a chunk readable past its last row),
    // which may straddle two cache lines.
    void FetchRow(const TimelineEntry& mark) const {
#if defined(__GNUC__) || defined(__clang__)
        const char* row = m_events.rows.RowBytes(mark.RowOffset());
        __builtin_prefetch(row);
        __builtin_prefetch(row + kScanChunk - 1);
#else
        static_cast<void>(mark);
#endif
    }

    const ExportSection& m_events;
    const EventColumns& m_columns;
    RowValues m_values;
    ObservationLines m_lines;
    char m_time[24];
};

}  // namespace

bool WriteMarksInOrder(std::span<const TimelineEntry> marks, const ExportSection& events, const EventColumns& columns,
                       CDorviObservationWriter& writer, const CancelToken& cancel) {
    const std::size_t batchCount = (marks.size() + kMarksPerBatch - 1) / kMarksPerBatch;
    MarkFormatter formatters[2] = {MarkFormatter(events, columns), MarkFormatter(events, columns)};
    const ObservationLines* formatted[2] = {nullptr, nullptr};
    const std::size_t written = InOrderOnBothCores(
        batchCount,
        [&](int side, std::size_t batch) {
            const std::size_t first = batch * kMarksPerBatch;
            formatted[side] =
                &formatters[side].Format(marks.subspan(first, std::min(kMarksPerBatch, marks.size() - first)));
        },
        [&](int side, std::size_t) {
            writer.WriteLines(*formatted[side]);
            // The disk is full or gone: no use writing on.
            return !writer.HasFailed() && !cancel.IsCancelled();
        });
    return written == batchCount;
}

}  // namespace vemox
