/*
 * Gives the scan's latest timestamp as text: a millisecond value is passed through as it stands,
 * and a microsecond value is converted once per TimestampVersion.
 */
#include "tsv/tsv_timestamp.h"

#include "common/decimal_number.h"

namespace vemox {

std::optional<std::string_view> TimestampText::Text() {
    const std::string& value = m_scan.Value(TsvColumnRole::Timestamp);
    if (m_scan.TimestampUnit() == TimeUnit::Milliseconds) return std::string_view(value);
    // Read again only when the version moved; a failure is kept, so later calls on the same value
    // return none.
    if (m_version != m_scan.TimestampVersion()) {
        m_version = m_scan.TimestampVersion();
        std::uint64_t micros = 0;
        m_why = ReadTime("row", m_columnName, value, micros);
        if (!m_why.empty()) return std::nullopt;
        // For example, 1234567 microseconds becomes "1234".
        m_length = static_cast<std::size_t>(std::to_chars(m_text, m_text + sizeof m_text, micros / 1000).ptr - m_text);
    }
    if (!m_why.empty()) return std::nullopt;
    return std::string_view(m_text, m_length);
}

}  // namespace vemox
