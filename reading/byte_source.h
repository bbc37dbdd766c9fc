#pragma once
// What a converter reads: the bytes of one export, handed out in blocks in order. A file on disk
// (FileSource) and a buffer in memory (MemorySource) both serve; the line reader above them makes the
// same lines of either.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reading/line_filter.h"

namespace vemox {

// The size of the blocks that sources hand out: small enough that the blocks in flight between the
// reading and the converting thread stay in the cores' caches (larger blocks measured slower), large
// enough that handing them over costs nothing that counts. Progress and cancel go by these blocks.
inline constexpr std::size_t kSourceBlockSize = std::size_t{256} << 10;

// What was found in a block while its bytes were at hand (see ByteSource::CountLines).
struct LineCount {
    bool counted = false;              // the fields below hold
    bool lineMayBeBlank = true;        // an LF in the block is followed by a white-space byte
    std::size_t lineEnds = 0;          // LF bytes in the block
    std::size_t afterLastLineEnd = 0;  // offset in the block just past its last LF; 0 without one
};

// The line ends of `size` bytes at `data`, until one is followed by a white-space byte (a line that
// may be blank, which the line reader then looks at line by line).
LineCount CountLineEnds(const char* data, std::size_t size);

// A block's line index holds at most this many line ends (lines of 4 bytes on average): blocks of
// shorter lines go without one, since an index that large would cost more memory than it saves time.
inline constexpr std::size_t kMostIndexedLineEnds = std::size_t{1} << 16;

// The offset of every LF among `size` bytes at `data`, in order, into `lineEnds` (emptied first), and
// with a filter its marks of the lines to pass over (see LineFilter). False, with `lineEnds` empty, when
// there are more than kMostIndexedLineEnds.
bool IndexLineEnds(const char* data, std::size_t size, const LineFilter* filter, std::vector<std::uint32_t>& lineEnds);

struct SourceBlock {
    const char* data = nullptr;
    std::size_t size = 0;
    // A file's blocks come in buffers of their own with free room in front of the bytes: `room` bytes
    // at the start of `storage`, directly before `data`, where the reader may put the unfinished line
    // of the block before. Memory blocks have neither.
    std::unique_ptr<char[]> storage;
    std::size_t room = 0;
    LineCount lines;
    // With IndexLines, where each LF of the block is (offsets from `data`), when `indexed`.
    bool indexed = false;
    std::vector<std::uint32_t> lineEnds;
};

class ByteSource {
public:
    ByteSource() = default;
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The bytes the source holds: a file's size when it was opened.
    virtual std::uint64_t Size() const = 0;
    // The next block in order. False when the data has ended, for good: then ReadError tells whether it
    // ended early.
    virtual bool Take(SourceBlock& block) = 0;
    // Hands a block's storage back for a later block.
    virtual void Recycle(std::unique_ptr<char[]> /*storage*/) {}
    // Hands the index of a block's line ends back, for a later block's index to fill without growing.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): a sink, as in the sources that keep it
    virtual void RecycleLineEnds(std::vector<std::uint32_t> /*lineEnds*/) {}
    // From now on, each block comes with its LineCount, made by whoever read it while its bytes were in
    // that core's cache: rows that are only counted then need no second pass over their bytes.
    virtual void CountLines() = 0;
    // From now on, each block may come with the offsets of its LFs, found by whoever read it: a source
    // that reads on a thread of its own so takes the search for line ends off the converting side. With
    // a filter, which the source keeps while it may use it, every block comes so (unless its lines are too many), with
    // the filter's marks: the rows it passes over save far more than finding them costs, on whichever side.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): a sink, as in the sources that keep it
    virtual void IndexLines(std::shared_ptr<const LineFilter> /*filter*/) {}
    // Why the data ended before all Size() bytes came ("" when it did not): a read error, or a file
    // that became shorter while it was read.
    virtual std::string ReadError() const = 0;
};

// Bytes in memory, handed out as views in blocks of `blockSize`; the caller keeps them alive and
// unchanged while the source lives. Nothing is copied.
class MemorySource final : public ByteSource {
public:
    static constexpr std::size_t kDefaultBlockSize = kSourceBlockSize;

    explicit MemorySource(std::string_view bytes, std::size_t blockSize = kDefaultBlockSize)
        : m_bytes(bytes), m_blockSize(blockSize > 0 ? blockSize : kDefaultBlockSize) {}

    std::uint64_t Size() const override { return m_bytes.size(); }
    bool Take(SourceBlock& block) override;
    void CountLines() override { m_countLines = true; }
    void IndexLines(std::shared_ptr<const LineFilter> filter) override { m_filter = std::move(filter); }
    std::string ReadError() const override { return {}; }

private:
    std::string_view m_bytes;
    std::size_t m_blockSize;
    std::size_t m_offset = 0;
    bool m_countLines = false;
    std::shared_ptr<const LineFilter> m_filter;
};

}  // namespace vemox
