#include "tsv/tsv_long_row.h"

#include <algorithm>

namespace vemox {

TsvLongRow::TsvLongRow(std::vector<Wanted> wanted) : m_wanted(std::move(wanted)), m_fields(m_wanted.size()) {}

void TsvLongRow::Begin() {
    std::fill(m_fields.begin(), m_fields.end(), Kept{});
    m_bytes.clear();
    m_field = 0;
    m_next = 0;
}

void TsvLongRow::Add(std::string_view part) {
    // A field is held once a byte of the row stands at its start, as the field cursor counts them: a tab
    // at the very end of the row adds none.
    while (!part.empty() && m_next < m_wanted.size()) {
        const bool wanted = static_cast<std::uint64_t>(m_wanted[m_next].column) == m_field;
        const std::size_t tab = part.find('\t');
        if (wanted) {
            Kept& field = m_fields[m_next];
            if (!field.held) {
                field.held = true;
                field.offset = m_bytes.size();
            }
            const std::string_view bytes = part.substr(0, tab);
            const std::size_t room = m_wanted[m_next].keep - field.kept;
            m_bytes.append(bytes.substr(0, std::min(room, bytes.size())));
            field.kept += std::min(room, bytes.size());
            field.length += bytes.size();
        }
        if (tab == std::string_view::npos) return;
        if (wanted) ++m_next;
        ++m_field;
        part.remove_prefix(tab + 1);
    }
}

}  // namespace vemox
