#include "tsv/tsv_column_map.h"

#include <algorithm>

namespace vemox {
namespace {

// Where an entry for `index` is or would go in a list sorted by index.
template <class Column>
typename std::vector<Column>::const_iterator PositionOf(const std::vector<Column>& columns, std::int32_t index) {
    return std::lower_bound(columns.begin(), columns.end(), index,
                            [](const Column& column, std::int32_t wanted) { return column.index < wanted; });
}

template <class Column>
const Column* Find(const std::vector<Column>& columns, std::int32_t index) {
    const auto position = PositionOf(columns, index);
    return position != columns.end() && position->index == index ? &*position : nullptr;
}

// The header adds columns in ascending order, which appends; anything else inserts in place.
template <class Column>
bool Insert(std::vector<Column>& columns, const Column& column) {
    if (columns.empty() || columns.back().index < column.index) {
        columns.push_back(column);
        return true;
    }
    const auto position = PositionOf(columns, column.index);
    if (position->index == column.index) return false;
    columns.insert(position, column);
    return true;
}

}  // namespace

void TsvColumnMap::Clear() {
    m_aoiColumns.clear();
    m_roleColumns.clear();
    m_names.clear();
}

void TsvColumnMap::AddAoiColumn(std::int32_t index, std::string_view aoiName) {
    if (Insert(m_aoiColumns, AoiColumn{index, m_names.size(), aoiName.size()})) m_names.append(aoiName);
}

void TsvColumnMap::AddRoleColumn(std::int32_t index, TsvColumnRole role) {
    Insert(m_roleColumns, RoleColumn{index, role});
}

const TsvColumnMap::AoiColumn* TsvColumnMap::FindAoi(std::int32_t index) const { return Find(m_aoiColumns, index); }

const TsvColumnMap::RoleColumn* TsvColumnMap::FindRole(std::int32_t index) const { return Find(m_roleColumns, index); }

std::string_view TsvColumnMap::AoiNameOf(std::int32_t index) const {
    const AoiColumn* column = FindAoi(index);
    return column != nullptr ? NameOf(*column) : std::string_view();
}

TsvColumnRole TsvColumnMap::RoleOf(std::int32_t index) const {
    const RoleColumn* column = FindRole(index);
    return column != nullptr ? column->role : TsvColumnRole::Recording;
}

}  // namespace vemox
