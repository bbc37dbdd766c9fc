#include "sectioned/mark_writing.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "common/second_core.h"
#include "scan/byte_scan.h"
#include "writing/observation_lines.h"

namespace vemox {
namespace {

// Copies a cell of a stored row to `at`, as one block when it fits: the store keeps a chunk readable
// past every row's LF, so a block from any cell may be read, and the line has room for one past its
// bytes. A cell that the row lacks is empty, and may point nowhere. Returns where the cell ends.
char* PutCell(char* at, std::string_view cell) {
    constexpr std::size_t kBlock = ObservationLines::kBlockRoom;
    static_assert(kBlock <= RowStore::kReadablePastRow);
    if (cell.size() - 1 < kBlock) {
        std::memcpy(at, cell.data(), kBlock);
    } else if (!cell.empty()) {
        std::memcpy(at, cell.data(), cell.size());
    }
    return at + cell.size();
}

template <std::size_t N>
char* PutText(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + (N - 1);
}

// Adds the line of a mark whose stored row, of `rowSize` bytes, gives `values`: a fixation names its
// type and point, any other event its AOI, type and media. The cells come from a row split at its line
// end: none holds an LF. Written piece by piece rather than through a list of pieces: the marks come by
// the million, and the pieces' lengths, different on every row, made each copy's branch a guess.
template <class Values>
void AddMarkLine(const Values& values, const EventColumns& columns, std::uint64_t time, bool start, std::size_t rowSize,
                 ObservationLines& lines) {
    // A time of at most 20 digits, cells of the row (of distinct columns: at most the row's bytes
    // together), the texts and TABs.
    constexpr std::size_t kTimeDigits = 20;
    constexpr std::size_t kTexts = 24;
    const std::size_t most = kTimeDigits + rowSize + kTexts;
    lines.AddRowWrittenBy(most, [&](char* at) {
        at = std::to_chars(at, at + kTimeDigits, time).ptr;
        *at++ = '\t';
        const std::string_view category = values.At(columns.category);
        const bool fixation = category == "EyeMovement";
        at = PutCell(at, fixation ? category : values.At(columns.aoiName));
        at = PutText(at, " - ");
        at = PutCell(at, values.At(columns.type));
        at = start ? PutText(at, "\tStart\t") : PutText(at, "\tStop\t");
        if (fixation) {
            at = PutText(at, "\tX=");
            at = PutCell(at, values.At(columns.pointX));
            at = PutText(at, " Y=");
            at = PutCell(at, values.At(columns.pointY));
            *at++ = '\t';
        } else {
            at = PutCell(at, values.At(columns.mediaName));
            at = PutText(at, "\t\t");
        }
        return at;
    });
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
            // The rows were checked when they were mapped: here they only give their fields.
            if (row.Load(m_events.rows.RowBytes(mark.RowOffset()))) {
                AddMarkLine(row, m_columns, mark.time, mark.IsStart(), kScanChunk, m_lines);
            } else {
                const std::string_view text = m_events.rows.RowAt(mark.RowOffset());
                MapStoredRow(text, m_events.columnIds, m_values);
                AddMarkLine(m_values, m_columns, mark.time, mark.IsStart(), text.size(), m_lines);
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
