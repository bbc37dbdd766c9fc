#include <gtest/gtest.h>

#include <cstdint>

#include "platform/native_memory.h"
#include "sectioned/growable_buffer.h"
#include "sectioned/page_warmer.h"

namespace vemox::test {
namespace {

char ByteAt(std::size_t at) { return static_cast<char>('a' + (at * 7 + at / 4096) % 26); }

// Pages brought in ahead of the writes leave every byte as it was: bytes already written, ranges that
// end inside a page, and the old place of a buffer that has grown and moved since it was asked for.
TEST(PageWarmer, BytesStayAsWrittenWhileTheBufferGrowsAndMoves) {
    GrowableBuffer<char> buffer;
    {
        PageWarmer warmer;
        std::size_t nextAsk = 0;
        char row[61];
        while (buffer.Size() < (std::size_t{24} << 20)) {
            for (std::size_t i = 0; i < sizeof row; ++i) row[i] = ByteAt(buffer.Size() + i);
            buffer.Append(row, sizeof row);
            if (buffer.Size() >= nextAsk) {
                warmer.Ahead(0, buffer.Data(), buffer.Size(), buffer.Capacity());
                warmer.Ahead(1, buffer.Data(), 0, buffer.Size());
                nextAsk += std::size_t{1} << 18;
            }
        }
    }
    BringInForWriting(buffer.Data() + 3, buffer.Size() - 5);
    for (std::size_t at = 0; at < buffer.Size(); ++at) ASSERT_EQ(buffer.Data()[at], ByteAt(at)) << "byte " << at;
}

}  // namespace
}  // namespace vemox::test
