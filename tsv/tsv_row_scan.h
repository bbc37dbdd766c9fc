#pragma once
// The state of the row scan between rows: the role values of the latest and the previous update, and
// which AOIs are hit. Each distinct AOI name has a slot; slots are numbered in byte-wise name order.
// A name counts from the first row on which one of its columns is read ("entered"); a row reports a
// change only for names entered before it. The work per row grows with the fields read and the hits,
// never with the number of AOIs in the header, and nothing is allocated once the first rows are seen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tsv/tsv_column_map.h"
#include "tsv/tsv_dialect.h"

class TsvRowScan {
public:
    // Keeps views of the map's AOI names: the map must outlive the scan and stay unchanged.
    explicit TsvRowScan(const TsvColumnMap& columns);

    // Reads the fields of one row that the map names, up to the last one that the row holds.
    void ScanRow(std::string_view row);

    // The row held a recording-name field, and the recording name now differs from the one before.
    bool RecordingChanged() const;
    // The value of the role's column on the latest row that held it ("" while none has).
    const std::string& Value(TsvColumnRole role) const { return m_current[static_cast<std::size_t>(role)]; }

    // The AOIs whose hit changed on the latest row, in ascending name order.
    std::size_t ChangeCount() const { return m_changes.size(); }
    std::string_view ChangedAoi(std::size_t change) const { return m_slotNames[m_changes[change]]; }
    // True when that AOI is now hit (a start), false when it no longer is (a stop).
    bool ChangeIsStart(std::size_t change) const { return m_slots[m_changes[change]].hitRow == m_row; }

private:
    static constexpr std::uint64_t kNever = UINT64_MAX;

    // One column to read, in column order.
    struct Step {
        std::int32_t column;
        std::int32_t slot;  // -1: no AOI-hit column
        std::int32_t role;  // -1: no role column
    };
    struct Slot {
        std::uint64_t enteredRow = kNever;  // first row on which a column of this name was read
        std::uint64_t hitRow = kNever;      // latest row on which it was hit
        std::uint64_t hitRowBefore = kNever;  // the hit row before that
    };

    void TakeAoiField(std::uint32_t slot, std::string_view field);
    void TakeRoleField(std::size_t role, std::string_view field);

    std::vector<Step> m_steps;
    std::vector<std::string_view> m_slotNames;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_hitNow;     // slots hit on the latest row
    std::vector<std::uint32_t> m_hitBefore;  // slots hit on the row before
    std::vector<std::uint32_t> m_changes;
    std::array<std::string, kTsvRoleCount> m_current;
    std::array<std::string, kTsvRoleCount> m_previous;
    std::uint64_t m_row = 0;
    bool m_recordingSeen = false;
};
