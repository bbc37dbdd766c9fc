#pragma once
// Reads a source file in blocks ahead of the line reader, so that taking the file's bytes from the
// system overlaps with the conversion of the bytes before. A thread of its own reads the blocks after
// the one being converted; when the converting side runs out of blocks while that thread is busy, it
// reads the following block itself rather than wait, so that on two cores both take bytes from the
// system at once (each side through a handle of its own, since Windows runs the reads of one handle one
// after the other). Blocks are read at their offsets and come out in file order, each in a buffer with
// free room in front of the bytes read, where the line reader puts the unfinished line of the block
// before: no block is copied again.
//
// Without a thread (a small file, or none could be started) each block is read when it is taken.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/native_file.h"
#include "reading/byte_source.h"

namespace vemox {

class ReadAhead {
public:
    // Free bytes in front of the bytes read in each block's buffer.
    static constexpr std::size_t kHeadroom = std::size_t{64} << 10;

    struct Block {
        std::unique_ptr<char[]> buffer;  // kHeadroom free bytes, then the bytes read
        std::int64_t size = 0;           // bytes read; 0 at the end of the file, -1 after a read error
        LineCount lines;
        bool indexed = false;
        std::vector<std::uint32_t> lineEnds;
    };

    // Reads `file` (which must stay open while this object lives) in blocks of `blockSize` bytes, with
    // a thread when `onThread` is true; the thread reads through `threadFile`, a second handle of the
    // same file, when it is open, otherwise through `file` too.
    ReadAhead(const NativeFile& file, const NativeFile& threadFile, std::size_t blockSize, bool onThread);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next block in file order. The data ends at the first block that holds fewer bytes than a
    // whole block; after it, every call gives a block of size 0 (or -1, after a read error) and no
    // buffer.
    Block Take();
    // Hands a block's buffer back for a later block.
    void Recycle(std::unique_ptr<char[]> buffer);
    // Takes back a block's index of line ends, for a later block (see Block::lineEnds).
    void RecycleLineEnds(std::vector<std::uint32_t> lineEnds);
    // From now on, each block read gets its LineCount, made by the thread that read it while the bytes
    // are in that core's cache. Rows that are only counted then need no second pass over their bytes.
    void CountLines();
    // From now on, each block read on the thread gets the offsets of its LFs (see IndexLineEnds); with a
    // filter, each block read on either side, with the filter's marks.
    void IndexLines(std::shared_ptr<const LineFilter> filter);
    // Why a read failed ("" when none did).
    const std::string& ReadError() const { return m_readError; }

private:
    // Blocks claimed for reading beyond the one that is taken next, at most.
    static constexpr std::uint64_t kWindow = 3;

    struct Slot {
        bool done = false;  // read; `block` holds it
        Block block;
    };

    // With m_mutex held: claims the next block for the caller to read, with a buffer to read it into.
    bool ClaimNext(std::uint64_t& index, std::unique_ptr<char[]>& buffer);
    // Reads a claimed block through `file` without holding m_mutex, then files it. `onThread`: the
    // read-ahead thread reads it.
    void ReadClaimed(std::unique_lock<std::mutex>& lock, const NativeFile& file, std::uint64_t index,
                     std::unique_ptr<char[]> buffer, bool onThread);
    std::unique_ptr<char[]> FreeBuffer();  // with m_mutex held
    void Work();

    const NativeFile& m_file;
    const NativeFile& m_threadFile;
    const std::size_t m_blockSize;
    std::mutex m_mutex;
    // Each side is woken only when it waits: a wake-up is a system call, and most blocks are taken
    // without anyone waiting.
    std::condition_variable m_blockDone;
    std::condition_variable m_roomFree;
    bool m_takerWaits = false;
    bool m_workerWaits = false;
    std::deque<Slot> m_slots;          // blocks m_nextTake, m_nextTake + 1, ... m_nextClaim - 1
    std::uint64_t m_nextTake = 0;      // the block that Take returns next
    std::uint64_t m_nextClaim = 0;     // the first block that nobody reads yet
    std::uint64_t m_end = UINT64_MAX;  // the first block past the data
    std::int64_t m_endSize = 0;        // what a block past the data says: 0, or -1 after a read error
    std::string m_readError;
    std::vector<std::unique_ptr<char[]>> m_free;             // buffers to read into
    std::vector<std::vector<std::uint32_t>> m_freeLineEnds;  // indexes of line ends to fill again
    bool m_countLines = false;
    bool m_indexLines = false;
    std::shared_ptr<const LineFilter> m_filter;
    bool m_stop = false;
    std::thread m_worker;
};

}  // namespace vemox
