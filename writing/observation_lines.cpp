/*
 * Formats observation lines into one growing buffer that always keeps kSpare bytes past those
 * written, so the LF search can read whole chunks inside the allocation. A row is written straight
 * into the buffer, searched once, and rebuilt through m_spare only when a field holds an LF.
 */
#include "writing/observation_lines.h"

#include <algorithm>
#include <cstring>

#include "scan/byte_scan.h"

namespace vemox {
namespace {

// True when an LF is among the `size` bytes at `data`, of which `readable` may be read.
bool HoldsLineFeed(const char* data, std::size_t size, std::size_t readable) {
    return DispatchScan([&](auto scan) {
        using Scan = decltype(scan);
        for (std::size_t chunk = 0; chunk < size; chunk += kScanChunk) {
            if (ByteMaskAt<Scan>(data, size, chunk, '\n', readable) != 0) return true;
        }
        return false;
    });
}

}  // namespace

void ObservationLines::Grow(std::size_t needed) {
    static_assert(kSpare >= kScanChunk, "the line-end search reads whole chunks");
    // Capacity at least doubles unless one request needs more: with m_capacity 100 and needed 130,
    // the new capacity is 200.
    const std::size_t capacity = std::max(needed, 2 * m_capacity);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_size > 0) std::memcpy(grown.get(), m_bytes.get(), m_size);
    m_bytes = std::move(grown);
    m_capacity = capacity;
}

void ObservationLines::AddHeader(std::string_view first, std::string_view second) {
    const std::size_t lineStart = m_size;
    char* at = Extend(first.size() + second.size() + 3);
    at = Put(at, first);
    *at++ = '\t';
    at = Put(at, second);
    EndLine(lineStart, at);
}

void ObservationLines::AddRow(std::string_view time, std::string_view name, std::string_view event,
                              std::string_view media, std::string_view note) {
    AddRowOfPieces({time}, {name}, {event}, {media}, {note});
}

void ObservationLines::EndLine(std::size_t lineStart, char* end) {
    char* const line = m_bytes.get() + lineStart;
    const auto length = static_cast<std::size_t>(end - line);
    // Fields hardly ever hold an LF, so the line is searched once, and rebuilt only when it does.
    if (HoldsLineFeed(line, length, m_capacity - lineStart)) {
        m_spare.clear();
        for (const char byte : std::string_view(line, length)) {
            if (byte == '\n') m_spare += '\r';
            m_spare += byte;
        }
        // Rewinding to lineStart drops the line just written; the rebuilt copy, with CR before
        // each LF, replaces it with room for CR LF.
        m_size = lineStart;
        end = Put(Extend(m_spare.size() + 2), m_spare);
    }
    FinishLine(end);
}

}  // namespace vemox
