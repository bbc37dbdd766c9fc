#pragma once
// The columns of a tab-separated export that the conversion uses: AOI-hit columns with their AOI names,
// and role columns. Each list is kept sorted by column index, and the names share one buffer, so a
// header of many thousands of AOI columns costs a few bytes per column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tsv/tsv_dialect.h"

namespace vemox {

class TsvColumnMap {
public:
    struct AoiColumn {
        std::int32_t index;
        std::size_t nameOffset;  // into the shared name buffer
        std::size_t nameLength;
    };
    struct RoleColumn {
        std::int32_t index;
        TsvColumnRole role;
    };

    void Clear();
    // An index that is already present keeps its first entry.
    void AddAoiColumn(std::int32_t index, std::string_view aoiName);
    void AddRoleColumn(std::int32_t index, TsvColumnRole role);

    bool IsAoiColumn(std::int32_t index) const { return FindAoi(index) != nullptr; }
    bool IsRoleColumn(std::int32_t index) const { return FindRole(index) != nullptr; }
    // Empty for an index that is no AOI-hit column.
    std::string_view AoiNameOf(std::int32_t index) const;
    // Recording for an index that is no role column.
    TsvColumnRole RoleOf(std::int32_t index) const;

    const std::vector<AoiColumn>& AoiColumns() const { return m_aoiColumns; }
    const std::vector<RoleColumn>& RoleColumns() const { return m_roleColumns; }
    // Valid until the next Add or Clear.
    std::string_view NameOf(const AoiColumn& column) const {
        return std::string_view(m_names).substr(column.nameOffset, column.nameLength);
    }

private:
    const AoiColumn* FindAoi(std::int32_t index) const;
    const RoleColumn* FindRole(std::int32_t index) const;

    std::vector<AoiColumn> m_aoiColumns;
    std::vector<RoleColumn> m_roleColumns;
    std::string m_names;
};

}  // namespace vemox
