#include "sectioned/event_rows.h"

#include "scan/byte_scan.h"

namespace vemox {
namespace {

// Rows mapped between two looks at the cancel token: a few milliseconds of work.
constexpr std::size_t kRowsBetweenCancelChecks = 4096;

// Why a time text cannot be read, or "" when it can.
std::string UnreadableNumber(std::size_t column, std::string_view columnId, std::string_view text) {
    if (column == RowValues::kNoColumn)
        return "event row has no \"" + std::string(columnId) + "\" (the \"[Event]\" column line lacks it)";
    std::uint64_t value = 0;
    return ReadTime("event row", columnId, text, value);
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

// A table that does not describe the timestamp at all leaves no unit: not milliseconds either.
EventLayout::EventLayout(const ExportSection& events)
    : columns(events.columnIds),
      fieldCount(events.columnIds.Size()),
      timestampInMs(events.columnInfos.TimestampUnit() == "ms") {}

std::string UnreadableTimes(const EventColumns& columns, std::string_view timestamp, std::string_view duration) {
    std::string reason = UnreadableNumber(columns.timestamp, "RecordingTimestamp", timestamp);
    if (reason.empty()) reason = UnreadableNumber(columns.duration, "Duration", duration);
    return reason;
}

void MapEvents(const ExportSection& events, const CancelToken& cancel, MappedEvents& mapped) {
    DispatchScan([&](auto scan) {
        EventRowMapper<decltype(scan)> mapper(events, EventLayout(events), mapped);
        RowStore::Cursor rows = events.rows.Rows();
        RowStore::Row row;
        for (std::size_t count = 1; rows.Next(row); ++count) {
            if (count % kRowsBetweenCancelChecks == 0 && cancel.IsCancelled()) {
                mapped.cancelled = true;
                return;
            }
            if (!mapper.Map(row.offset, row.text.size(), row.line)) return;
        }
    });
}

bool EventsAsRead::BeginRows(const ExportSection& events) {
    if (m_givenUp) return false;
    const EventLayout layout(events);
    // Rows already mapped under another layout would map otherwise now.
    if (m_layout && !(*m_layout == layout) && !events.rows.Empty()) {
        m_givenUp = true;
        m_marks = MappedEvents();
        return false;
    }
    m_layout.emplace(layout);
    return true;
}

bool EventsAsRead::HoldsFor(const ExportSection& events) const {
    if (events.rows.Empty()) return true;
    return !m_givenUp && m_layout && *m_layout == EventLayout(events);
}

}  // namespace vemox
