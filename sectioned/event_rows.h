#pragma once
// The "[Event]" rows as the event conversion reads them: where its columns stand, a short row's fields
// from its tab mask alone, and the mapping of rows into marks.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/decimal_number.h"
#include "scan/scan_kernel.h"
#include "sectioned/export_section.h"
#include "sectioned/growable_buffer.h"
#include "sectioned/row_values.h"
#include "sectioned/timeline.h"
#include "vemox/cancel_token.h"

namespace vemox {

// Where the columns that the conversion reads stand in the "[Event]" column line, found once.
struct EventColumns {
    explicit EventColumns(const ColumnLine& ids);
    bool operator==(const EventColumns&) const = default;

    std::size_t category, type, timestamp, duration, aoiName, mediaName, pointX, pointY;
};

// What mapping an "[Event]" row depends on: where the columns stand, how many the column line names,
// and the unit of the timestamps. A row maps the same under equal layouts, whatever else the column
// line and the table say.
struct EventLayout {
    explicit EventLayout(const ExportSection& events);
    bool operator==(const EventLayout&) const = default;

    EventColumns columns;
    std::size_t fieldCount;
    bool timestampInMs;
};

// The fields of a stored row that ends within its first chunk, found from its tab mask alone: no list of
// fields is built. Event rows are mostly that short.
template <class Scan>
class ChunkRow {
public:
    // False when the row at `row` (from a RowStore) goes on past its first chunk.
    bool Load(const char* row) {
        const std::uint64_t ends = Scan::Mask(row, '\n');
        return ends != 0 && Load(row, static_cast<std::size_t>(std::countr_zero(ends)));
    }
    // The row of `size` bytes at `row`, of which a whole chunk may be read; false when it is longer
    // than a chunk.
    bool Load(const char* row, std::size_t size) {
        if (size >= kScanChunk) return false;
        m_row = row;
        m_size = size;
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

// An AOI row, or a fixation: the rows that become marks.
template <class Values>
bool IsAccepted(const Values& values, const EventColumns& columns) {
    const std::string_view category = values.At(columns.category);
    return category == "AOI" || (category == "EyeMovement" && values.At(columns.type) == "Fixation");
}

// Where mapping the rows stopped: the first row that does not map, or whose times cannot be read.
struct EventRowFailure {
    std::uint64_t line = 0;
    std::size_t fields = 0;                   // the row's fields
    RowMapping mapping = RowMapping::Mapped;  // how the row failed to map; Mapped when it mapped...
    std::string unreadable;                   // ...and then this says why a time of it cannot be read
};

// What mapping the event rows found: the marks of its accepted rows, or where it stopped.
struct MappedEvents {
    GrowableBuffer<TimelineEntry> timeline;
    bool cancelled = false;
    std::optional<EventRowFailure> failure;
};

// Reads an event time as ReadDecimalNumber does. Nearly every time is plain digits, read here without a
// call; anything else takes the general reading.
inline bool ReadEventTime(std::string_view text, std::uint64_t& value) {
    return ReadPlainDigits(text, value) || ReadDecimalNumber(text, value) == NumberReading::Read;
}

// Why the times of an accepted row cannot be read, as its failure says it: the timestamp is looked at
// first.
std::string UnreadableTimes(const EventColumns& columns, std::string_view timestamp, std::string_view duration);

// Maps event rows of a RowStore one after another, in file order, into `mapped`: every row must map
// (the first bad one ends the mapping and is noted as its failure), and accepted rows add two marks
// each, "Start" and "Stop". Only reads the rows.
template <class Scan>
class EventRowMapper {
public:
    EventRowMapper(const ExportSection& events, const EventLayout& layout, MappedEvents& mapped)
        : m_events(events), m_layout(layout), m_mapped(mapped) {}

    // Maps the stored row that starts at `offset`, `size` bytes without its LF, from source line `line`.
    // `bytes`, when given, holds the same row where a whole chunk of it may be read: where it was read
    // from, whose bytes are at hand, while the copy just stored would have the load wait for its stores.
    // False once a row has failed.
    bool Map(std::uint64_t offset, std::size_t size, std::uint64_t line, const char* bytes = nullptr) {
        if (m_mapped.failure) return false;
        // A short row with the right number of fields maps from its tab mask; any other goes through
        // MapStoredRow, which also says what is wrong with it.
        if (bytes == nullptr) bytes = m_events.rows.RowBytes(offset);
        if (size > 0 && m_chunk.Load(bytes, size) && m_chunk.Size() == m_layout.fieldCount)
            return !IsAccepted(m_chunk, m_layout.columns) || AddMarks(m_chunk, offset, line);
        const std::string_view text(m_events.rows.RowBytes(offset), size);
        if (const RowMapping mapping = MapStoredRow(text, m_events.columnIds, m_values);
            mapping != RowMapping::Mapped) {
            m_mapped.failure = EventRowFailure{line, FieldCountOf(text), mapping, {}};
            return false;
        }
        return !IsAccepted(m_values, m_layout.columns) || AddMarks(m_values, offset, line);
    }

private:
    template <class Values>
    bool AddMarks(const Values& values, std::uint64_t offset, std::uint64_t line) {
        const std::string_view timestamp = values.At(m_layout.columns.timestamp);
        const std::string_view duration = values.At(m_layout.columns.duration);
        std::uint64_t start = 0;
        std::uint64_t length = 0;
        if (!ReadEventTime(timestamp, start) || !ReadEventTime(duration, length)) {
            m_mapped.failure =
                EventRowFailure{line, 0, RowMapping::Mapped, UnreadableTimes(m_layout.columns, timestamp, duration)};
            return false;
        }
        if (!m_layout.timestampInMs) start /= 1000;
        m_mapped.timeline.PushBack(TimelineEntry::Start(start, offset));
        m_mapped.timeline.PushBack(TimelineEntry::Stop(start + length, offset));
        return true;
    }

    const ExportSection& m_events;
    const EventLayout m_layout;
    MappedEvents& m_mapped;
    ChunkRow<Scan> m_chunk;
    RowValues m_values;
};

// Maps every row of `events` at once, looking at the token now and then.
void MapEvents(const ExportSection& events, const CancelToken& cancel, MappedEvents& mapped);

// The marks of the "[Event]" rows, mapped while they are read: each row is mapped right after it is
// stored, while its bytes are in cache, so that no pass over the kept rows is needed afterwards. The
// marks hold only for rows mapped under the layout that the section has in the end: when a later
// "[Event]" tag brings another column line, or a later table another unit, they are given up and the
// rows are mapped again from the store once the file is read (HoldsFor tells).
class EventsAsRead {
public:
    // A "[Event]" section's rows begin, under the column line and the table at hand. True when they
    // are to be mapped as they come (with the layout that Layout then gives).
    bool BeginRows(const ExportSection& events);
    const EventLayout& Layout() const { return *m_layout; }
    MappedEvents& Marks() { return m_marks; }
    // True when the marks are those of every row of `events` as it stands now, the file read.
    bool HoldsFor(const ExportSection& events) const;

private:
    std::optional<EventLayout> m_layout;  // of the rows mapped so far
    bool m_givenUp = false;
    MappedEvents m_marks;
};

}  // namespace vemox
