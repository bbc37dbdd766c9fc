#pragma once
// A row longer than a whole line, taken part by part without being held: of the columns the row scan
// reads, only the bytes it looks at are kept (a role value whole, up to kLongestValue bytes; an AOI hit's
// first two bytes, which tell "1" from anything else), and of every other column nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reading/line_reader.h"

namespace vemox {

class TsvLongRow {
public:
    // A role value longer than this is none that an export holds: the row scan fails on it.
    static constexpr std::size_t kLongestValue = LineReader::kLongestWholeLine;

    struct Wanted {
        std::int32_t column;
        std::size_t keep;  // bytes of the field to keep
    };
    // The columns to keep, in ascending order.
    TsvLongRow() = default;
    explicit TsvLongRow(std::vector<Wanted> wanted);

    // A new row begins; its parts follow.
    void Begin();
    void Add(std::string_view part);

    // After the row's last part: whether the row holds the wanted column `slot` (an index into the
    // wanted list), its kept bytes, and its whole length.
    bool Holds(std::size_t slot) const { return m_fields[slot].held; }
    std::string_view Field(std::size_t slot) const {
        return std::string_view(m_bytes).substr(m_fields[slot].offset, m_fields[slot].kept);
    }
    std::uint64_t Length(std::size_t slot) const { return m_fields[slot].length; }

private:
    struct Kept {
        bool held = false;
        std::size_t offset = 0;
        std::size_t kept = 0;
        std::uint64_t length = 0;
    };

    std::vector<Wanted> m_wanted;
    std::vector<Kept> m_fields;  // by slot
    std::string m_bytes;         // the kept bytes of every wanted column of the row
    std::uint64_t m_field = 0;   // the column whose bytes come next
    std::size_t m_next = 0;      // the first wanted slot not yet passed
};

}  // namespace vemox
