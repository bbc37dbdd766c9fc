/*
 * Hands a line reader the blocks of a file in order, either from a worker thread that keeps at
 * most kBlocksAhead blocks waiting or by reading each block inside Take when there is no worker.
 * The worker and Take share the ready queue, the free buffers and the end flag under one mutex.
 * Each side wakes the other only when the other's flag shows it waiting. Buffers go from
 * FreeBuffer to a read, out through Take and back through Recycle.
 */
#include "writer/read_ahead.h"

#include <system_error>
#include <utility>

ReadAhead::ReadAhead(platform::NativeFile& file, std::size_t blockSize, bool onThread)
    : m_file(file), m_blockSize(blockSize) {
    if (!onThread) return;
    // If the thread cannot start, m_worker stays unjoinable, which is how Take knows to read each
    // block itself.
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

ReadAhead::Block ReadAhead::ReadBlock(std::unique_ptr<char[]> buffer) {
    const std::int64_t size = m_file.Read(buffer.get() + kHeadroom, m_blockSize);
    return Block{std::move(buffer), size};
}

void ReadAhead::Work() {
    for (;;) {
        std::unique_ptr<char[]> buffer;
        {
            std::unique_lock lock(m_mutex);
            m_workerWaits = true;
            // Two untaken blocks stop the worker until Take removes one; m_stop from the
            // destructor also ends the wait, without a further read.
            m_roomFree.wait(lock, [this] { return m_stop || m_ready.size() < kBlocksAhead; });
            m_workerWaits = false;
            if (m_stop) return;
            buffer = FreeBuffer();
        }
        Block block = ReadBlock(std::move(buffer));
        // A size of 0 (end of file) or -1 (read error) ends the file. The block is still queued so
        // that Take hands it on, and then the worker returns.
        const bool last = block.size <= 0;
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_ready.push_back(std::move(block));
            m_ended = last;
            wake = m_takerWaits;
        }
        if (wake) m_blockReady.notify_one();
        if (last) return;
    }
}

ReadAhead::Block ReadAhead::Take() {
    std::unique_lock lock(m_mutex);
    if (!m_worker.joinable()) {
        // After the end, each call gets an empty block with a new or recycled buffer, so the
        // caller can Recycle it like any other block.
        if (m_ended) return Block{FreeBuffer(), 0};
        Block block = ReadBlock(FreeBuffer());
        m_ended = block.size <= 0;
        return block;
    }
    m_takerWaits = true;
    m_blockReady.wait(lock, [this] { return !m_ready.empty() || m_ended; });
    m_takerWaits = false;
    if (m_ready.empty()) return Block{FreeBuffer(), 0};
    Block block = std::move(m_ready.front());
    m_ready.pop_front();
    const bool wake = m_workerWaits;
    lock.unlock();
    if (wake) m_roomFree.notify_one();
    return block;
}

void ReadAhead::Recycle(std::unique_ptr<char[]> buffer) {
    std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(buffer));
}
