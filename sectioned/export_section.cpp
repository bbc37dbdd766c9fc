/*
 * Keeps column-information IDs in one shared buffer and sorts an index of them only when it is
 * asked for. It also finds a stored row's end by scanning whole chunks for LF. The cursor walks
 * rows by byte offset and rebuilds each row's source line number from the runs.
 */
#include "sectioned/export_section.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "scan/byte_scan.h"

namespace vemox {

void ColumnTable::Describe(std::string_view id, std::string_view unit) {
    // Rows are counted in 32 bits: a table of more rows is no table of an export.
    if (m_ends.size() >= UINT32_MAX) throw std::length_error("a column-information table has too many rows");
    m_ids.append(id);
    m_ends.push_back(m_ids.size());
    // The latest "RecordingTimestamp" row replaces any earlier unit.
    if (id == "RecordingTimestamp") m_timestampUnit.assign(unit);
    // The next Count or Describes call sorts again, so the rows appended since the last sort are
    // included.
    m_indexed = false;
}

std::string_view ColumnTable::IdAt(std::uint32_t row) const {
    // IDs "AB" and "C" are stored as "ABC" with ends {2, 3}, so row 1 is substr(2, 1), which is
    // "C".
    const std::uint64_t begin = row == 0 ? 0 : m_ends[row - 1];
    return std::string_view(m_ids).substr(begin, m_ends[row] - begin);
}

void ColumnTable::Index() const {
    if (m_indexed) return;
    m_sorted.resize(m_ends.size());
    for (std::uint32_t row = 0; row < m_sorted.size(); ++row) m_sorted[row] = row;
    // Row numbers are sorted rather than strings, and each comparison slices both IDs out of
    // m_ids.
    std::sort(m_sorted.begin(), m_sorted.end(), [this](std::uint32_t a, std::uint32_t b) { return IdAt(a) < IdAt(b); });
    m_distinct = 0;
    for (std::size_t i = 0; i < m_sorted.size(); ++i)
        if (i == 0 || IdAt(m_sorted[i]) != IdAt(m_sorted[i - 1])) ++m_distinct;
    m_indexed = true;
}

std::size_t ColumnTable::Count() const {
    Index();
    return m_distinct;
}

bool ColumnTable::Describes(std::string_view id) const {
    Index();
    // This relies on m_sorted being ordered by IdAt, which the Index call above ensures.
    const auto found =
        std::lower_bound(m_sorted.begin(), m_sorted.end(), id,
                         [this](std::uint32_t row, std::string_view wanted) { return IdAt(row) < wanted; });
    return found != m_sorted.end() && IdAt(*found) == id;
}

std::string_view RowStore::RowAt(std::uint64_t offset) const {
    const char* begin = m_bytes.Data() + offset;
    // Every row ends in LF with readable bytes after it: its end is found a whole chunk at a time.
    const std::size_t length = DispatchScan([begin](auto scan) {
        using Scan = decltype(scan);
        // The loop ends because every kept row is followed by LF.
        for (std::size_t at = 0;; at += kScanChunk) {
            if (const std::uint64_t ends = Scan::Mask(begin + at, '\n'); ends != 0)
                return at + static_cast<std::size_t>(std::countr_zero(ends));
        }
    });
    return std::string_view(begin, length);
}

bool RowStore::Cursor::Next(Row& row) {
    if (m_offset >= m_store.Bytes()) return false;
    const auto& runs = m_store.m_runs;
    // A row where a run begins takes the run's first line. Any other row is on the line after the
    // previous one.
    if (m_nextRun < runs.size() && runs[m_nextRun].firstOffset == m_offset) {
        m_line = runs[m_nextRun].firstLine;
        ++m_nextRun;
    } else {
        ++m_line;
    }
    row.text = m_store.RowAt(m_offset);
    row.offset = m_offset;
    row.line = m_line;
    // The offset steps past the row's LF to the start of the next row.
    m_offset += row.text.size() + 1;
    return true;
}

}  // namespace vemox
