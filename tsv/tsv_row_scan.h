#pragma once
// The state of the row scan between rows: the role values and which AOIs are hit.
//
// Each distinct AOI name has a slot; slots are numbered in byte-wise name order. A name counts from the
// first row on which one of its columns is read ("entered"); a row reports a change only for names
// entered before it. While walking a row, the hits of the AOI-hit columns are only collected as bits,
// one per column; the slots are looked at only on rows whose bits differ from the row before (hits come
// in runs, so that is rare). The work per row grows with the fields read, never with the number of AOIs
// in the header, and nothing is allocated once the first rows are seen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tsv/tsv_column_map.h"
#include "tsv/tsv_dialect.h"
#include "tsv/tsv_long_row.h"

namespace vemox {

class TsvRowScan {
public:
    // Keeps views of the map's AOI names: the map must outlive the scan and stay unchanged.
    explicit TsvRowScan(const TsvColumnMap& columns);

    // Reads the fields of one row that the map names, up to the last one that the row holds.
    void ScanRow(std::string_view row);

    // A row longer than a whole line, handed in parts: BeginLongRow, AddLongRowPart for each part, then
    // EndLongRow once its last part came. False, with the row left unread, when a role value of the row
    // is longer than TsvLongRow::kLongestValue (TooLongRole says which).
    void BeginLongRow() { m_longRow.Begin(); }
    void AddLongRowPart(std::string_view part) { m_longRow.Add(part); }
    bool EndLongRow();
    TsvColumnRole TooLongRole() const { return m_tooLongRole; }

    // The row held a recording-name field, and the recording name now differs from the one before.
    bool RecordingChanged() const { return m_recordingSeen && m_recordingDiffers; }
    // The value of the role's column on the latest row that held it ("" while none has).
    const std::string& Value(TsvColumnRole role) const { return m_values[static_cast<std::size_t>(role)]; }
    // The unit of the column that the timestamp value came from, and a number that changes whenever the
    // value does (so that a value read as a number need be read once).
    TimeUnit TimestampUnit() const { return m_timestampUnit; }
    std::uint64_t TimestampVersion() const { return m_timestampVersion; }

    // The AOIs whose hit changed on the latest row, in ascending name order.
    std::size_t ChangeCount() const { return m_changes.size(); }
    std::string_view ChangedAoi(std::size_t change) const { return m_slotNames[m_changes[change]]; }
    // True when that AOI is now hit (a start), false when it no longer is (a stop).
    bool ChangeIsStart(std::size_t change) const { return m_slots[m_changes[change]].hit; }

private:
    static constexpr std::uint64_t kNever = UINT64_MAX;

    // One column to read, in column order.
    struct Step {
        std::int32_t column;
        std::int32_t aoi;                        // ordinal among the AOI-hit columns; -1: none
        std::int32_t role;                       // -1: no role column
        std::int32_t run = 0;                    // first of adjacent AOI-hit columns that may be read at once: how many
        TimeUnit unit = TimeUnit::Milliseconds;  // of a timestamp column
    };
    struct Slot {
        std::uint64_t enteredRow = kNever;  // first row on which a column of this name was read
        std::uint64_t markRow = kNever;     // latest row on which it was found hit
        bool hit = false;                   // hit on the latest row
    };

    // Reads the row's fields through `cursor`: a field cursor over the row, or the kept fields of a long
    // row. Either gives the same values and hits.
    template <class Cursor>
    void ScanFields(Cursor& cursor);
    class LongRowCursor;
    // Brings the slots up to the latest row's column bits and lists the changes. Rare (hits change in
    // runs), so kept out of each kernel's copy of the row scan.
    [[gnu::noinline]] void UpdateSlots(const std::vector<std::uint64_t>& bits, std::size_t reached);

    std::vector<Step> m_steps;
    std::vector<std::uint32_t> m_slotOfAoi;  // by AOI-hit column ordinal
    std::vector<std::string_view> m_slotNames;
    std::vector<Slot> m_slots;
    std::array<std::vector<std::uint64_t>, 2> m_bits;  // per row, alternately: hit bit per AOI-hit column
    std::size_t m_reachedBefore = 0;                   // AOI-hit columns read on the row before
    std::size_t m_reachedEver = 0;                     // AOI-hit columns read on any row so far
    std::vector<std::uint32_t> m_hitSlots;             // slots hit on the latest row
    std::vector<std::uint32_t> m_foundHits;            // scratch: slots found hit on the row being read
    std::vector<std::uint32_t> m_changes;
    std::array<std::string, kTsvRoleCount> m_values;
    std::uint64_t m_row = 0;
    // Each update of a role sets previous = current, current = field. Only the recording name's two
    // values are ever compared, and after an update they differ exactly when the field differed from the
    // value before it; so the previous values themselves need not be kept.
    bool m_recordingSeen = false;
    bool m_recordingDiffers = false;
    TimeUnit m_timestampUnit = TimeUnit::Milliseconds;
    std::uint64_t m_timestampVersion = 0;
    TsvLongRow m_longRow;
    TsvColumnRole m_tooLongRole = TsvColumnRole::Recording;
};

}  // namespace vemox
