#pragma once
// A file the person chose, as a ByteSource: its bytes come from the worker script, which reads the file
// in large pieces on a reading worker of its own while the engine converts the pieces before (so the
// engine itself never waits for the disk unless it has caught up). Blocks are handed out in buffers with
// free room in front, like a file's on disk, so the line reader moves an unfinished line there instead
// of gathering it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reading/byte_source.h"
#include "vemox/cancel_token.h"

namespace vemox::web {

class WorkerSource final : public ByteSource {
public:
    static constexpr std::size_t kBlockSize = kSourceBlockSize;
    // Free bytes in front of each block: an unfinished line up to this long moves into it.
    static constexpr std::size_t kRoom = std::size_t{64} << 10;

    // File `file` of the batch. A cancel that the page asked for while the source waited for bytes goes
    // to `cancel`.
    WorkerSource(int file, CancelToken& cancel);

    std::uint64_t Size() const override { return m_size; }
    bool Take(SourceBlock& block) override;
    void Recycle(std::unique_ptr<char[]> storage) override;
    void CountLines() override { m_countLines = true; }
    // Indexed with or without a filter: one pass of the simd128 kernel costs less than the line reader's
    // search line by line with the C library's memchr, which goes a word at a time in WebAssembly.
    void IndexLines(std::shared_ptr<const LineFilter> filter) override {
        m_indexLines = true;
        m_filter = std::move(filter);
    }
    std::string ReadError() const override { return m_readError; }

private:
    int m_file;
    CancelToken& m_cancel;
    std::uint64_t m_size;
    std::uint64_t m_delivered = 0;
    bool m_ended = false;
    bool m_countLines = false;
    bool m_indexLines = false;
    std::shared_ptr<const LineFilter> m_filter;
    std::string m_readError;
    std::vector<std::unique_ptr<char[]>> m_free;
};

}  // namespace vemox::web
