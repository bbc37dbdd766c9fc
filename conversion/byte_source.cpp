/*
 * Hands out source bytes in blocks, each with its line-end count worked out when asked for.
 * CountLineEnds finds each line feed with memchr, and MemorySource::Take slices its bytes into
 * views without copying them.
 */
#include "conversion/byte_source.h"

#include <algorithm>
#include <cstring>

#include "conversion/text_bytes.h"

namespace vemox {

// Counts line feeds, but stops at the first one followed by a white-space byte; then
// lineMayBeBlank and afterLastLineEnd keep their defaults. For "a\nb\n", it finds two line ends
// and afterLastLineEnd is 4.
LineCount CountLineEnds(const char* data, std::size_t size) {
    LineCount count;
    count.counted = true;
    const char* at = data;
    const char* const end = data + size;
    while (const auto* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
        at = lf + 1;
        ++count.lineEnds;
        if (at < end && IsCWhiteSpace(*at)) return count;
    }
    count.lineMayBeBlank = false;
    count.afterLastLineEnd = count.lineEnds > 0 ? static_cast<std::size_t>(at - data) : 0;
    return count;
}

// The block points into m_bytes and owns no storage. With 10 bytes and a block size of 4, the
// blocks are 4, 4 and 2 bytes, and then Take returns false.
bool MemorySource::Take(SourceBlock& block) {
    if (m_offset >= m_bytes.size()) return false;
    const std::size_t size = std::min(m_blockSize, m_bytes.size() - m_offset);
    block.data = m_bytes.data() + m_offset;
    block.size = size;
    block.storage.reset();
    block.room = 0;
    block.lines = m_countLines ? CountLineEnds(block.data, size) : LineCount{};
    m_offset += size;
    return true;
}

}  // namespace vemox
