#pragma once
// The "[Event]" rows as the event conversion reads them: where its columns stand, a short row's fields
// from its tab mask alone, and the mapping of rows into marks.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sectioned/export_section.h"
#include "sectioned/growable_buffer.h"
#include "sectioned/row_values.h"
#include "sectioned/timeline.h"
#include "vemox/cancel_token.h"

namespace vemox {

// Where the columns that the conversion reads stand in the "[Event]" column line, found once.
struct EventColumns {
    explicit EventColumns(const ColumnLine& ids);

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

// An AOI row, or a fixation: the rows that become marks.
template <class Values>
bool IsAccepted(const Values& values, const EventColumns& columns) {
    const std::string_view category = values.At(columns.category);
    return category == "AOI" || (category == "EyeMovement" && values.At(columns.type) == "Fixation");
}

// Where mapping a part of the rows stopped.
struct EventRowFailure {
    RowStore::Row row;
    RowMapping mapping = RowMapping::Mapped;  // how the row failed to map; Mapped when it mapped...
    std::string unreadable;                   // ...and then this says why a time of it cannot be read
};

// What mapping a part of the event rows found: the marks of its accepted rows, or where it stopped.
struct MappedEvents {
    GrowableBuffer<TimelineEntry> timeline;
    bool cancelled = false;
    std::optional<EventRowFailure> failure;
};

// Maps the rows of `rows`: every row must map (a bad one ends the part), and accepted rows add two
// marks each, "Start" and "Stop". May run on any thread: it only reads the rows and looks at the token.
void MapEvents(RowStore::Cursor rows, const ExportSection& events, const EventColumns& columns,
               const CancelToken& cancel, MappedEvents& mapped);

}  // namespace vemox
