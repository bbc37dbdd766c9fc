#include "sectioned/export_section.h"

#include <bit>
#include <cstring>

#include "conversion/byte_scan.h"

namespace vemox {

void RowStore::Keep(std::string_view row, std::uint64_t lineNumber) {
    if (m_runs.empty() || lineNumber != m_nextLine) m_runs.push_back(Run{m_bytes.Size(), lineNumber});
    m_nextLine = lineNumber + 1;
    m_bytes.Append(row.data(), row.size());
    m_bytes.PushBack('\n');
    m_bytes.ZeroTail(kReadablePastRow);
}

std::string_view RowStore::RowAt(std::uint64_t offset) const {
    const char* begin = m_bytes.Data() + offset;
    // Every row ends in LF with readable bytes after it: its end is found a whole chunk at a time.
    const std::size_t length = DispatchScan([begin](auto scan) {
        using Scan = decltype(scan);
        for (std::size_t at = 0;; at += kScanChunk) {
            if (const std::uint64_t ends = Scan::Mask(begin + at, '\n'); ends != 0)
                return at + static_cast<std::size_t>(std::countr_zero(ends));
        }
    });
    return std::string_view(begin, length);
}

bool RowStore::Cursor::Next(Row& row) {
    if (m_offset >= m_store.m_bytes.Size()) return false;
    const auto& runs = m_store.m_runs;
    if (m_nextRun < runs.size() && runs[m_nextRun].firstOffset == m_offset) {
        m_line = runs[m_nextRun].firstLine;
        ++m_nextRun;
    } else {
        ++m_line;
    }
    row.text = m_store.RowAt(m_offset);
    row.offset = m_offset;
    row.line = m_line;
    m_offset += row.text.size() + 1;
    return true;
}

}  // namespace vemox
