#pragma once
// A source whose data ends early with a read error, the way a file that shrinks under the reader ends:
// the first `delivered` bytes of `bytes` come in blocks, then the read fails.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "reading/byte_source.h"

namespace vemox::test {

class CutShortSource final : public ByteSource {
public:
    CutShortSource(std::string_view bytes, std::size_t delivered, std::size_t blockSize = 7)
        : m_bytes(bytes), m_delivered(std::min(delivered, bytes.size())), m_blockSize(blockSize) {}

    std::uint64_t Size() const override { return m_bytes.size(); }
    bool Take(SourceBlock& block) override {
        if (m_offset >= m_delivered) {
            m_ended = true;
            return false;
        }
        block.data = m_bytes.data() + m_offset;
        block.size = std::min(m_blockSize, m_delivered - m_offset);
        m_offset += block.size;
        return true;
    }
    void CountLines() override {}
    std::string ReadError() const override { return m_ended ? "the disk went away" : ""; }

private:
    std::string_view m_bytes;
    std::size_t m_delivered;
    std::size_t m_blockSize;
    std::size_t m_offset = 0;
    bool m_ended = false;
};

}  // namespace vemox::test
