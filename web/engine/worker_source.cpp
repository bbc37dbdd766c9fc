#include "web/engine/worker_source.h"

#include "web/engine/host.h"

namespace vemox::web {

WorkerSource::WorkerSource(int file, CancelToken& cancel)
    : m_file(file), m_cancel(cancel), m_size(host::FileSize(file)) {}

bool WorkerSource::Take(SourceBlock& block) {
    if (m_ended) return false;
    std::unique_ptr<char[]> storage;
    if (m_free.empty()) {
        storage = std::make_unique_for_overwrite<char[]>(kRoom + kBlockSize);
    } else {
        storage = std::move(m_free.back());
        m_free.pop_back();
    }
    std::int64_t size;
    // Bytes keep coming after a cancel: the line reader sees the token before its next block, and a
    // source that ended here instead would make a cancelled conversion look like a short file.
    while ((size = host::TakeBytes(m_file, storage.get() + kRoom, kBlockSize)) == host::kNothingYet) {
        host::AwaitBytes(m_file);
        if (host::CancelRequested()) m_cancel.Cancel();
    }
    if (size <= 0) {
        m_ended = true;
        if (size == host::kReadFailed) m_readError = host::ReadError(m_file);
        // The script stops at the size the file had when it was chosen; fewer bytes mean it shrank.
        else if (m_delivered < m_size) m_readError = "the file became shorter while it was read";
        m_free.push_back(std::move(storage));
        return false;
    }
    m_delivered += static_cast<std::uint64_t>(size);
    block.data = storage.get() + kRoom;
    block.size = static_cast<std::size_t>(size);
    block.room = kRoom;
    block.storage = std::move(storage);
    block.lines = m_countLines ? CountLineEnds(block.data, block.size) : LineCount{};
    block.indexed = m_indexLines && IndexLineEnds(block.data, block.size, m_filter.get(), block.lineEnds);
    return true;
}

void WorkerSource::Recycle(std::unique_ptr<char[]> storage) {
    if (storage) m_free.push_back(std::move(storage));
}

}  // namespace vemox::web
