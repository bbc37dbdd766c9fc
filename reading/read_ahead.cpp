#include "reading/read_ahead.h"

#include <cstring>
#include <system_error>
#include <utility>

namespace vemox {

ReadAhead::ReadAhead(const NativeFile& file, const NativeFile& threadFile, std::size_t blockSize, bool onThread)
    : m_file(file), m_threadFile(threadFile.IsOpen() ? threadFile : file), m_blockSize(blockSize) {
    if (!onThread) return;
    try {
        m_worker = std::thread(&ReadAhead::Work, this);
    } catch (const std::system_error&) {
        // No thread to be had: every block is read when it is taken.
    }
}

ReadAhead::~ReadAhead() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_roomFree.notify_one();
    m_worker.join();
}

std::unique_ptr<char[]> ReadAhead::FreeBuffer() {
    if (m_free.empty()) return std::make_unique_for_overwrite<char[]>(kHeadroom + m_blockSize);
    std::unique_ptr<char[]> buffer = std::move(m_free.back());
    m_free.pop_back();
    return buffer;
}

bool ReadAhead::ClaimNext(std::uint64_t& index, std::unique_ptr<char[]>& buffer) {
    if (m_stop || m_nextClaim >= m_end || m_nextClaim - m_nextTake > kWindow) return false;
    index = m_nextClaim++;
    m_slots.emplace_back();
    buffer = FreeBuffer();
    return true;
}

void ReadAhead::ReadClaimed(std::unique_lock<std::mutex>& lock, const NativeFile& file, std::uint64_t index,
                            std::unique_ptr<char[]> buffer, bool onThread) {
    const bool countLines = m_countLines;
    // A copy keeps the filter alive while the block is read, whatever happens meanwhile.
    const std::shared_ptr<const LineFilter> filter = m_filter;
    // Without a filter only the thread indexes: on the converting side the search would cost as much as
    // it saves.
    const bool indexLines = m_indexLines && (onThread || filter != nullptr);
    // An index handed back is filled again: the reading side then neither grows a new one nor leaves the
    // other side to free memory that this side took.
    std::vector<std::uint32_t> lineEnds;
    if (indexLines && !m_freeLineEnds.empty()) {
        lineEnds = std::move(m_freeLineEnds.back());
        m_freeLineEnds.pop_back();
    }
    lock.unlock();
    std::string error;
    const std::int64_t size = file.ReadAt(index * m_blockSize, buffer.get() + kHeadroom, m_blockSize, error);
    LineCount lines;
    if (countLines && size > 0) lines = CountLineEnds(buffer.get() + kHeadroom, static_cast<std::size_t>(size));
    const bool indexed =
        indexLines && size > 0 &&
        IndexLineEnds(buffer.get() + kHeadroom, static_cast<std::size_t>(size), filter.get(), lineEnds);
    lock.lock();
    // A block short of a whole one ends the data there, whatever later reads would find.
    if (size <= 0 && index < m_end) {
        m_end = index;
        m_endSize = size;
        if (size < 0) m_readError = std::move(error);
    } else if (size > 0 && static_cast<std::size_t>(size) < m_blockSize && index + 1 < m_end) {
        m_end = index + 1;
        m_endSize = 0;
    }
    // The taker never passes a block that is still being read, so the slot is still there.
    Slot& slot = m_slots[static_cast<std::size_t>(index - m_nextTake)];
    slot.block = Block{std::move(buffer), size, lines, indexed, std::move(lineEnds)};
    slot.done = true;
    if (m_takerWaits) m_blockDone.notify_one();
}

void ReadAhead::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::uint64_t index = 0;
        std::unique_ptr<char[]> buffer;
        m_workerWaits = true;
        m_roomFree.wait(lock, [&] { return m_stop || m_nextClaim >= m_end || ClaimNext(index, buffer); });
        m_workerWaits = false;
        if (!buffer) return;  // stopped, or the data has ended
        ReadClaimed(lock, m_threadFile, index, std::move(buffer), true);
    }
}

ReadAhead::Block ReadAhead::Take() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_nextTake >= m_end) return Block{nullptr, m_endSize, {}, false, {}};
        if (m_nextTake < m_nextClaim && m_slots.front().done) {
            Block block = std::move(m_slots.front().block);
            m_slots.pop_front();
            ++m_nextTake;
            // A thread that waits for room is woken once it has room for two blocks: it then reads
            // them one after the other, with one wake-up (a system call on each side) for the two.
            if (m_workerWaits && m_nextClaim - m_nextTake < kWindow) m_roomFree.notify_one();
            return block;
        }
        // The block wanted next is not read yet: read it, or if the thread is at it already, the
        // next free one, instead of waiting idle.
        std::uint64_t index = 0;
        std::unique_ptr<char[]> buffer;
        if (ClaimNext(index, buffer)) {
            ReadClaimed(lock, m_file, index, std::move(buffer), false);
            continue;
        }
        m_takerWaits = true;
        m_blockDone.wait(lock);
        m_takerWaits = false;
    }
}

void ReadAhead::CountLines() {
    std::lock_guard lock(m_mutex);
    m_countLines = true;
}

void ReadAhead::IndexLines(std::shared_ptr<const LineFilter> filter) {
    std::lock_guard lock(m_mutex);
    m_indexLines = true;
    m_filter = std::move(filter);
}

void ReadAhead::Recycle(std::unique_ptr<char[]> buffer) {
    std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(buffer));
}

void ReadAhead::RecycleLineEnds(std::vector<std::uint32_t> lineEnds) {
    std::lock_guard lock(m_mutex);
    // As many as blocks can be out at once: the window, the block being read and the one at hand.
    if (m_freeLineEnds.size() < kWindow + 2) m_freeLineEnds.push_back(std::move(lineEnds));
}

}  // namespace vemox
