#include "tsv/tsv_row_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "common/same_text.h"
#include "reading/field_cursor.h"

namespace vemox {

TsvRowScan::TsvRowScan(const TsvColumnMap& columns) {
    const std::vector<TsvColumnMap::AoiColumn>& aois = columns.AoiColumns();

    // Slots: the distinct AOI names in byte-wise order; columns that share a name share its slot.
    std::vector<std::uint32_t> byName(aois.size());
    std::iota(byName.begin(), byName.end(), 0u);
    std::stable_sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        return columns.NameOf(aois[a]) < columns.NameOf(aois[b]);
    });
    m_slotOfAoi.resize(aois.size());
    for (const std::uint32_t aoi : byName) {
        const std::string_view name = columns.NameOf(aois[aoi]);
        if (m_slotNames.empty() || m_slotNames.back() != name) m_slotNames.push_back(name);
        m_slotOfAoi[aoi] = static_cast<std::uint32_t>(m_slotNames.size() - 1);
    }
    m_slots.resize(m_slotNames.size());
    for (auto& bits : m_bits) bits.resize((aois.size() + 63) / 64);

    // Steps: AOI-hit and role columns merged in column order; a column may in principle be both.
    const std::vector<TsvColumnMap::RoleColumn>& roles = columns.RoleColumns();
    m_steps.reserve(aois.size() + roles.size());
    std::size_t a = 0;
    std::size_t r = 0;
    while (a < aois.size() || r < roles.size()) {
        const std::int32_t column =
            std::min(a < aois.size() ? aois[a].index : INT32_MAX, r < roles.size() ? roles[r].index : INT32_MAX);
        Step step{column, -1, -1};
        if (a < aois.size() && aois[a].index == column) step.aoi = static_cast<std::int32_t>(a++);
        if (r < roles.size() && roles[r].index == column) {
            step.unit = roles[r].unit;
            step.role = static_cast<std::int32_t>(roles[r++].role);
        }
        m_steps.push_back(step);
    }

    // Of a long row, the steps' columns: a role value whole, an AOI hit's first two bytes.
    std::vector<TsvLongRow::Wanted> wanted;
    wanted.reserve(m_steps.size());
    for (const Step& step : m_steps)
        wanted.push_back({step.column, step.role >= 0 ? TsvLongRow::kLongestValue : std::size_t{2}});
    m_longRow = TsvLongRow(std::move(wanted));

    // Runs of adjacent AOI-hit columns that are no role column: exports put their AOI-hit columns side
    // by side, and on almost every row each of them holds one byte or, where the media shown holds no
    // such AOI, none.
    constexpr std::size_t kShortestRun = 4;
    for (std::size_t first = 0; first < m_steps.size();) {
        std::size_t end = first;
        while (end < m_steps.size() && end - first < FieldCursor::kMostShortFields && m_steps[end].aoi >= 0 &&
               m_steps[end].role < 0 &&
               m_steps[end].column - m_steps[first].column == static_cast<std::int32_t>(end - first))
            ++end;
        if (end - first >= kShortestRun) m_steps[first].run = static_cast<std::int32_t>(end - first);
        first = std::max(end, first + 1);
    }
}

// The kept fields of a long row, walked as the field cursor walks a row: one step after the other.
class TsvRowScan::LongRowCursor {
public:
    LongRowCursor(const TsvLongRow& row, const std::vector<Step>& steps) : m_row(row), m_steps(steps) {}

    bool MoveTo(std::size_t column) {
        while (static_cast<std::size_t>(m_steps[m_slot].column) < column) ++m_slot;
        return m_row.Holds(m_slot);
    }
    bool TakeShortFields(std::size_t, std::uint64_t&) { return false; }
    std::string_view Field() const { return m_row.Field(m_slot); }

private:
    const TsvLongRow& m_row;
    const std::vector<Step>& m_steps;
    std::size_t m_slot = 0;
};

void TsvRowScan::ScanRow(std::string_view row) {
    DispatchScan([&](auto scan) {
        BasicFieldCursor<decltype(scan)> cursor(row);
        ScanFields(cursor);
    });
}

bool TsvRowScan::EndLongRow() {
    for (std::size_t slot = 0; slot < m_steps.size(); ++slot) {
        if (m_steps[slot].role >= 0 && m_longRow.Holds(slot) && m_longRow.Length(slot) > TsvLongRow::kLongestValue) {
            m_tooLongRole = static_cast<TsvColumnRole>(m_steps[slot].role);
            return false;
        }
    }
    LongRowCursor cursor(m_longRow, m_steps);
    ScanFields(cursor);
    return true;
}

template <class Cursor>
void TsvRowScan::ScanFields(Cursor& cursor) {
    ++m_row;
    m_changes.clear();
    m_recordingSeen = false;
    std::vector<std::uint64_t>& bits = m_bits[m_row & 1];
    std::size_t reached = 0;

    for (std::size_t next = 0; next < m_steps.size(); ++next) {
        const Step& step = m_steps[next];
        if (!cursor.MoveTo(static_cast<std::size_t>(step.column))) break;
        std::uint64_t ones = 0;
        if (step.run > 0 && cursor.TakeShortFields(static_cast<std::size_t>(step.run), ones)) {
            // The whole run at once: its hit bits go in as the steps one by one would have put them.
            auto ordinal = static_cast<std::size_t>(step.aoi);
            for (auto left = static_cast<std::size_t>(step.run); left > 0;) {
                const std::size_t shift = ordinal % 64;
                const std::size_t taken = std::min(left, 64 - shift);
                if (shift == 0) bits[ordinal / 64] = 0;
                bits[ordinal / 64] |= (taken == 64 ? ones : ones & ((std::uint64_t{1} << taken) - 1)) << shift;
                ones = taken == 64 ? 0 : ones >> taken;
                ordinal += taken;
                left -= taken;
            }
            reached = ordinal;
            next += static_cast<std::size_t>(step.run) - 1;
            continue;
        }
        const std::string_view field = cursor.Field();
        if (step.aoi >= 0) {
            // AOI-hit columns come in ordinal order: every column before this one has been read.
            const auto ordinal = static_cast<std::size_t>(step.aoi);
            const bool hit = field.size() == 1 && field[0] == '1';
            if (ordinal % 64 == 0) bits[ordinal / 64] = 0;
            bits[ordinal / 64] |= static_cast<std::uint64_t>(hit) << (ordinal % 64);
            reached = ordinal + 1;
        }
        if (step.role >= 0) {
            // Most values repeat from row to row: compare before copying. The string keeps its buffer,
            // so a copy allocates nothing once warm.
            std::string& value = m_values[static_cast<std::size_t>(step.role)];
            const bool differs = !SameText(field, value);
            if (differs) value.assign(field);
            if (step.role == static_cast<std::int32_t>(TsvColumnRole::Recording)) {
                m_recordingSeen = true;
                m_recordingDiffers = differs;
            } else if (step.role == static_cast<std::int32_t>(TsvColumnRole::Timestamp) &&
                       (differs || step.unit != m_timestampUnit)) {
                m_timestampUnit = step.unit;
                ++m_timestampVersion;
            }
        }
    }

    // The same columns read with the same bits as on the row before: every slot keeps its state.
    const std::vector<std::uint64_t>& before = m_bits[(m_row - 1) & 1];
    const auto words = static_cast<std::ptrdiff_t>((reached + 63) / 64);
    if (reached != m_reachedBefore || !std::equal(bits.begin(), bits.begin() + words, before.begin())) {
        UpdateSlots(bits, reached);
    }
    m_reachedBefore = reached;
}

void TsvRowScan::UpdateSlots(const std::vector<std::uint64_t>& bits, std::size_t reached) {
    // Names read for the first time are entered on this row.
    for (; m_reachedEver < reached; ++m_reachedEver) {
        Slot& slot = m_slots[m_slotOfAoi[m_reachedEver]];
        if (slot.enteredRow == kNever) slot.enteredRow = m_row;
    }

    // A name is hit when any of its columns that the row holds is.
    m_foundHits.clear();
    for (std::size_t word = 0; word < (reached + 63) / 64; ++word) {
        for (std::uint64_t set = bits[word]; set != 0; set &= set - 1) {
            const std::uint32_t slot = m_slotOfAoi[word * 64 + static_cast<std::size_t>(std::countr_zero(set))];
            if (m_slots[slot].markRow != m_row) {
                m_slots[slot].markRow = m_row;
                m_foundHits.push_back(slot);
            }
        }
    }

    // Hit now, entered before this row and not hit on the row before: a start. Hit on the row before
    // and not now: a stop.
    for (const std::uint32_t slot : m_foundHits) {
        if (!m_slots[slot].hit && m_slots[slot].enteredRow < m_row) m_changes.push_back(slot);
    }
    for (const std::uint32_t slot : m_hitSlots) {
        if (m_slots[slot].markRow != m_row) m_changes.push_back(slot);
    }
    for (const std::uint32_t slot : m_hitSlots) m_slots[slot].hit = false;
    for (const std::uint32_t slot : m_foundHits) m_slots[slot].hit = true;
    m_hitSlots.swap(m_foundHits);
    if (m_changes.size() > 1) std::sort(m_changes.begin(), m_changes.end());
}

}  // namespace vemox
