#include "sectioned/row_values.h"

#include "reading/field_cursor.h"
#include "sectioned/export_section.h"

namespace vemox {

std::size_t RowValues::ColumnOf(const std::vector<std::string>& columnIds, std::string_view columnId) {
    for (std::size_t i = columnIds.size(); i-- > 0;)
        if (columnIds[i] == columnId) return i;
    return kNoColumn;
}

bool RowValues::Has(std::string_view columnId) const {
    return m_columnIds != nullptr && ColumnOf(*m_columnIds, columnId) != kNoColumn;
}

std::string_view RowValues::Get(std::string_view columnId) const {
    return m_columnIds == nullptr ? std::string_view() : At(ColumnOf(*m_columnIds, columnId));
}

RowMapping MapRow(std::string_view row, const std::vector<std::string>& columnIds, RowValues& values,
                  std::size_t readable) {
    if (row.empty() || columnIds.empty()) return RowMapping::NoColumns;
    SplitFields(row, values.m_spare, readable);
    if (values.m_spare.size() != columnIds.size()) return RowMapping::WrongFieldCount;
    values.m_fields.swap(values.m_spare);
    values.m_columnIds = &columnIds;
    return RowMapping::Mapped;
}

RowMapping MapStoredRow(std::string_view row, const std::vector<std::string>& columnIds, RowValues& values) {
    return MapRow(row, columnIds, values, row.size() + RowStore::kReadablePastRow);
}

}  // namespace vemox
