#include "sectioned/event_rows.h"

#include "common/decimal_number.h"
#include "common/detail_text.h"
#include "scan/byte_scan.h"

namespace vemox {
namespace {

// Rows mapped between two looks at the cancel token: a few milliseconds of work.
constexpr std::size_t kRowsBetweenCancelChecks = 4096;

// Why a time text cannot be read, or "" when it can.
std::string UnreadableNumber(std::size_t column, std::string_view columnId, std::string_view text,
                             std::uint64_t& value) {
    if (column == RowValues::kNoColumn)
        return "event row has no \"" + std::string(columnId) + "\" (the \"[Event]\" column line lacks it)";
    return ReadTime("event row", columnId, text, value);
}

// The marks of one accepted row, whose fields `values` gives; false (with the reason noted) when a
// time cannot be read.
template <class Values>
bool AddMarks(const Values& values, const EventColumns& columns, bool timestampInMs, const RowStore::Row& row,
              MappedEvents& mapped) {
    std::uint64_t start = 0;
    std::uint64_t duration = 0;
    std::string unreadable =
        UnreadableNumber(columns.timestamp, "RecordingTimestamp", values.At(columns.timestamp), start);
    if (unreadable.empty())
        unreadable = UnreadableNumber(columns.duration, "Duration", values.At(columns.duration), duration);
    if (!unreadable.empty()) {
        mapped.failure = EventRowFailure{row, RowMapping::Mapped, std::move(unreadable)};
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
    // A table that does not describe the timestamp at all leaves no unit: not milliseconds either.
    const bool timestampInMs = events.columnInfos.TimestampUnit() == "ms";
    ChunkRow<Scan> chunkRow;
    RowValues values;
    RowStore::Row row;
    for (std::size_t count = 1; rows.Next(row); ++count) {
        if (count % kRowsBetweenCancelChecks == 0 && cancel.IsCancelled()) {
            mapped.cancelled = true;
            return;
        }
        // A short row with the right number of fields maps from its tab mask; any other goes through
        // MapRow, which also says what is wrong with it.
        if (!row.text.empty() && chunkRow.Load(events.rows.RowBytes(row.offset)) &&
            chunkRow.Size() == events.columnIds.Size()) {
            if (IsAccepted(chunkRow, columns) && !AddMarks(chunkRow, columns, timestampInMs, row, mapped)) return;
            continue;
        }
        if (const RowMapping mapping = MapStoredRow(row.text, events.columnIds, values);
            mapping != RowMapping::Mapped) {
            mapped.failure = EventRowFailure{row, mapping, {}};
            return;
        }
        if (IsAccepted(values, columns) && !AddMarks(values, columns, timestampInMs, row, mapped)) return;
    }
}

}  // namespace

EventColumns::EventColumns(const ColumnLine& ids)
    : category(ids.LastIndexOf("Category")),
      type(ids.LastIndexOf("Type")),
      timestamp(ids.LastIndexOf("RecordingTimestamp")),
      duration(ids.LastIndexOf("Duration")),
      aoiName(ids.LastIndexOf("AoiName")),
      mediaName(ids.LastIndexOf("MediaName")),
      pointX(ids.LastIndexOf("FixationPointX")),
      pointY(ids.LastIndexOf("FixationPointY")) {}

void MapEvents(RowStore::Cursor rows, const ExportSection& events, const EventColumns& columns,
               const CancelToken& cancel, MappedEvents& mapped) {
    DispatchScan([&](auto scan) { MapEventsWith<decltype(scan)>(rows, events, columns, cancel, mapped); });
}

}  // namespace vemox
