/*
 * MapRow splits a row into m_spare and swaps it into m_fields only when the field count matches
 * the column line, so a failed mapping keeps the earlier fields; Has and Get look IDs up through
 * LastIndexOf.
 */
#include "sectioned/row_values.h"

#include "reading/field_cursor.h"
#include "sectioned/export_section.h"

namespace vemox {

bool RowValues::Has(std::string_view columnId) const {
    return m_columnIds != nullptr && m_columnIds->LastIndexOf(columnId) != kNoColumn;
}

std::string_view RowValues::Get(std::string_view columnId) const {
    return m_columnIds == nullptr ? std::string_view() : At(m_columnIds->LastIndexOf(columnId));
}

RowMapping MapRow(std::string_view row, const ColumnLine& columnIds, RowValues& values, std::size_t readable) {
    if (row.empty() || columnIds.Empty()) return RowMapping::NoColumns;
    SplitFields(row, values.m_spare, readable);
    if (values.m_spare.size() != columnIds.Size()) return RowMapping::WrongFieldCount;
    values.m_fields.swap(values.m_spare);
    values.m_columnIds = &columnIds;
    return RowMapping::Mapped;
}

RowMapping MapStoredRow(std::string_view row, const ColumnLine& columnIds, RowValues& values) {
    // A stored row may be read kReadablePastRow bytes past its end.
    return MapRow(row, columnIds, values, row.size() + RowStore::kReadablePastRow);
}

}  // namespace vemox
