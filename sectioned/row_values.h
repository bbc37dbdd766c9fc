#pragma once
// The values of one row by column ID, as MapRow fills them: views into the row line, valid as long as
// the line is. Refilling reuses the same storage, so mapping row after row allocates nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sectioned/export_section.h"

namespace vemox {

// What mapping a row onto its section's column line found.
enum class RowMapping {
    Mapped,
    NoColumns,        // an empty row, or an empty column line
    WrongFieldCount,  // the row has more or fewer fields than the column line names
};

// How many fields a row has, as a failure to map it says: one more than it has tabs.
inline std::size_t FieldCountOf(std::string_view row) {
    std::size_t fields = 1;
    for (const char byte : row) fields += byte == '\t' ? 1 : 0;
    return fields;
}

class RowValues;

// Fills `values` with the fields of `row` under the IDs of `columnIds`; anything but Mapped leaves
// `values` as it was. `readable`: the bytes at row.data() that may be read (see SplitFields).
RowMapping MapRow(std::string_view row, const ColumnLine& columnIds, RowValues& values, std::size_t readable = 0);

// MapRow of a row from a RowStore, which may be read in whole chunks.
RowMapping MapStoredRow(std::string_view row, const ColumnLine& columnIds, RowValues& values);

class RowValues {
public:
    static constexpr std::size_t kNoColumn = ColumnLine::kNoColumn;

    // Whether the column line that the row was mapped with names `columnId`.
    bool Has(std::string_view columnId) const;
    // The field of `columnId`; empty when the column line lacks it.
    std::string_view Get(std::string_view columnId) const;
    // The field at a position found with ColumnLine::LastIndexOf; empty for kNoColumn.
    std::string_view At(std::size_t column) const {
        return column < m_fields.size() ? m_fields[column] : std::string_view();
    }
    std::size_t Size() const { return m_fields.size(); }

private:
    friend RowMapping MapRow(std::string_view, const ColumnLine&, RowValues&, std::size_t);

    const ColumnLine* m_columnIds = nullptr;
    std::vector<std::string_view> m_fields;
    std::vector<std::string_view> m_spare;  // split into first, so a failed mapping leaves m_fields alone
};

}  // namespace vemox
