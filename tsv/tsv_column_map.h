#pragma once
// The columns of a tab-separated export that the conversion uses: AOI-hit columns with their AOI names,
// and role columns. The header adds them in column order, so each list is sorted by column index; the
// names share one buffer, so a header of many thousands of AOI columns costs a few bytes per column.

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
        TimeUnit unit = TimeUnit::Milliseconds;  // of a timestamp column
    };

    // Each call names a column after those of earlier calls of its kind.
    void AddAoiColumn(std::int32_t index, std::string_view aoiName);
    void AddRoleColumn(std::int32_t index, TsvColumnRole role, TimeUnit unit = TimeUnit::Milliseconds);

    const std::vector<AoiColumn>& AoiColumns() const { return m_aoiColumns; }
    const std::vector<RoleColumn>& RoleColumns() const { return m_roleColumns; }
    // Valid until the next Add.
    std::string_view NameOf(const AoiColumn& column) const {
        return std::string_view(m_names).substr(column.nameOffset, column.nameLength);
    }

private:
    std::vector<AoiColumn> m_aoiColumns;
    std::vector<RoleColumn> m_roleColumns;
    std::string m_names;
};

}  // namespace vemox
