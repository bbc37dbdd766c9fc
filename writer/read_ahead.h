#pragma once
// Reads a source file in blocks ahead of the line reader, on a thread of its own, so that copying the
// file's bytes from the system overlaps with the conversion of the bytes read before. The blocks come
// out in file order, each in a buffer with free room in front of the bytes read, where the line reader
// puts the unfinished line of the block before: no block is copied again.
//
// Without a thread (a small file, or none could be started) each block is read when it is taken.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/native_file.h"

class ReadAhead {
public:
    // Free bytes in front of the bytes read in each block's buffer.
    static constexpr std::size_t kHeadroom = std::size_t{64} << 10;

    struct Block {
        std::unique_ptr<char[]> buffer;  // kHeadroom free bytes, then the bytes read
        std::int64_t size = 0;           // bytes read; 0 at the end of the file, -1 after a read error
    };

    // Reads `file` (which must stay open and untouched while this object lives) in blocks of
    // `blockSize` bytes, on a thread when `onThread` is true.
    ReadAhead(platform::NativeFile& file, std::size_t blockSize, bool onThread);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next block in file order; after the block that ended the file (size 0 or -1), every call
    // gives another such block.
    Block Take();
    // Hands a block's buffer back for a later block.
    void Recycle(std::unique_ptr<char[]> buffer);

private:
    static constexpr std::size_t kBlocksAhead = 2;

    std::unique_ptr<char[]> FreeBuffer();  // with m_mutex held
    Block ReadBlock(std::unique_ptr<char[]> buffer);
    void Work();

    platform::NativeFile& m_file;
    const std::size_t m_blockSize;
    std::mutex m_mutex;
    // Each side is woken only when it waits: a wake-up is a system call, and most blocks are taken
    // without anyone waiting.
    std::condition_variable m_blockReady;
    std::condition_variable m_roomFree;
    bool m_takerWaits = false;
    bool m_workerWaits = false;
    std::deque<Block> m_ready;                       // read, not yet taken
    std::vector<std::unique_ptr<char[]>> m_free;     // buffers to read into
    bool m_ended = false;  // the block that ends the file has been read
    bool m_stop = false;
    std::thread m_worker;
};
