#include "tsv/tsv_row_scan.h"

#include <algorithm>
#include <numeric>

#include "tsv/field_cursor.h"

TsvRowScan::TsvRowScan(const TsvColumnMap& columns) {
    const std::vector<TsvColumnMap::AoiColumn>& aois = columns.AoiColumns();

    // Slots: the distinct AOI names in byte-wise order; columns that share a name share its slot.
    std::vector<std::uint32_t> byName(aois.size());
    std::iota(byName.begin(), byName.end(), 0u);
    std::stable_sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        return columns.NameOf(aois[a]) < columns.NameOf(aois[b]);
    });
    std::vector<std::int32_t> slotOfColumn(aois.size());
    for (const std::uint32_t column : byName) {
        const std::string_view name = columns.NameOf(aois[column]);
        if (m_slotNames.empty() || m_slotNames.back() != name) m_slotNames.push_back(name);
        slotOfColumn[column] = static_cast<std::int32_t>(m_slotNames.size() - 1);
    }
    m_slots.resize(m_slotNames.size());

    // Steps: AOI-hit and role columns merged in column order; a column may in principle be both.
    const std::vector<TsvColumnMap::RoleColumn>& roles = columns.RoleColumns();
    m_steps.reserve(aois.size() + roles.size());
    std::size_t a = 0;
    std::size_t r = 0;
    while (a < aois.size() || r < roles.size()) {
        const std::int32_t column = std::min(a < aois.size() ? aois[a].index : INT32_MAX,
                                             r < roles.size() ? roles[r].index : INT32_MAX);
        Step step{column, -1, -1};
        if (a < aois.size() && aois[a].index == column) step.slot = slotOfColumn[a++];
        if (r < roles.size() && roles[r].index == column) step.role = static_cast<std::int32_t>(roles[r++].role);
        m_steps.push_back(step);
    }
}

void TsvRowScan::TakeAoiField(std::uint32_t slot, std::string_view field) {
    Slot& state = m_slots[slot];
    if (state.enteredRow == kNever) state.enteredRow = m_row;
    if (field.size() == 1 && field[0] == '1' && state.hitRow != m_row) {
        state.hitRowBefore = state.hitRow;
        state.hitRow = m_row;
        m_hitNow.push_back(slot);
    }
}

void TsvRowScan::TakeRoleField(std::size_t role, std::string_view field) {
    // previous = current, current = field; swapping keeps both buffers, so this allocates nothing once warm.
    m_previous[role].swap(m_current[role]);
    m_current[role].assign(field);
    if (role == static_cast<std::size_t>(TsvColumnRole::Recording)) m_recordingSeen = true;
}

void TsvRowScan::ScanRow(std::string_view row) {
    ++m_row;
    m_hitNow.swap(m_hitBefore);
    m_hitNow.clear();
    m_recordingSeen = false;

    FieldCursor cursor(row);
    for (const Step& step : m_steps) {
        if (!cursor.MoveTo(static_cast<std::size_t>(step.column))) break;
        const std::string_view field = cursor.Field();
        if (step.slot >= 0) TakeAoiField(static_cast<std::uint32_t>(step.slot), field);
        if (step.role >= 0) TakeRoleField(static_cast<std::size_t>(step.role), field);
    }

    // A name hit now that was entered before this row and not hit on the row before starts; a name
    // hit on the row before and not now stops. Every other name keeps its state.
    m_changes.clear();
    for (const std::uint32_t slot : m_hitNow) {
        const Slot& state = m_slots[slot];
        if (state.enteredRow < m_row && state.hitRowBefore != m_row - 1) m_changes.push_back(slot);
    }
    for (const std::uint32_t slot : m_hitBefore) {
        if (m_slots[slot].hitRow != m_row) m_changes.push_back(slot);
    }
    if (m_changes.size() > 1) std::sort(m_changes.begin(), m_changes.end());
}

bool TsvRowScan::RecordingChanged() const {
    constexpr auto recording = static_cast<std::size_t>(TsvColumnRole::Recording);
    return m_recordingSeen && m_current[recording] != m_previous[recording];
}
