/*
 * Records the mapped columns; each AOI name is appended to one shared buffer, its offset taken
 * before the append.
 */
#include "tsv/tsv_column_map.h"

namespace vemox {

void TsvColumnMap::AddAoiColumn(std::int32_t index, std::string_view aoiName) {
    m_aoiColumns.push_back(AoiColumn{index, m_names.size(), aoiName.size()});
    m_names.append(aoiName);
}

void TsvColumnMap::AddRoleColumn(std::int32_t index, TsvColumnRole role, TimeUnit unit) {
    m_roleColumns.push_back(RoleColumn{index, role, unit});
}

}  // namespace vemox
