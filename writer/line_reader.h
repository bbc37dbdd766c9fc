#pragma once
// The input reader that both converters share. It reads the source in large binary blocks and hands
// out lines as views into its buffer, so no line is copied. Line ends are handled the same on every
// platform: a line ends at LF or at the end of the data, and a CR directly before the LF is not part
// of the line (any other CR, and byte 0x1A, are ordinary bytes).
//
// A source of more than a few blocks is read ahead on a thread of its own (ReadAhead), so that taking
// the bytes from the system overlaps with the conversion; lines are still handed out on the caller's
// thread only, in order, and nothing about them depends on the thread.
//
// It keeps the state that the formats' rules need: the end of the data "has been reached" only once a
// read ran into the end of the file. After a last line ended by LF the end has not been reached yet;
// the next read finds nothing, returns false and reaches it. Reading past the end gives an empty line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "batch/conversion_observer.h"
#include "platform/native_file.h"

class ReadAhead;

class LineReader {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    // Sources up to this many blocks are read without a thread.
    static constexpr std::size_t kBlocksWithoutThread = 4;

    explicit LineReader(ConversionObserver& observer = NullObserver());
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens a regular file for reading. False when it cannot be opened or is not a file (a folder).
    bool Open(const std::filesystem::path& source);

    // Reads the next line into `line` (valid until the next call). Returns false, with an empty line,
    // when no byte and no line end could be read: the data had ended before this call.
    bool ReadLine(std::string_view& line);

    // Reads lines as ReadLine would, up to and including the first blank one (every byte white space in
    // the C locale: blank, tab, LF, VT, FF, CR; an empty line is blank) or until the end of the data has
    // been reached. Returns how many lines that were not blank it read. Rows that are only counted pass
    // through here without a call per line.
    std::uint64_t SkipToBlankLine();

    // True once a read ran into the end of the data (or a read error, which ends the data the same way).
    bool AtEnd() const { return m_atEnd; }
    // True when the data ended early: a read error, or the file shrank while it was being read.
    bool ReadFailed() const { return m_readFailed; }
    // Why the data ended early, in plain English ("" when it did not).
    std::string ReadFailureReason() const;
    // 1-based number in the file of the line most recently returned (lines that SkipToPrintable passed
    // over count); 0 before the first.
    std::uint64_t LineNumber() const { return m_lineNumber; }
    // Bytes taken from the file so far, and its size when it was opened (for progress).
    std::uint64_t BytesRead() const { return m_bytesRead; }
    std::uint64_t SizeAtOpen() const { return m_size; }
    // Why the last open or read failed, in plain English.
    const std::string& LastError() const;

private:
    friend bool SkipToPrintable(LineReader& reader);

    // Takes the next block, keeping the unconsumed bytes in front of it. False when no byte came.
    bool Refill();

    ConversionObserver& m_observer;
    platform::NativeFile m_file;
    std::unique_ptr<ReadAhead> m_readAhead;  // reads m_file; declared after it, so that it stops first
    std::unique_ptr<char[]> m_buffer;
    bool m_bufferIsBlock = false;  // m_buffer came from m_readAhead and goes back to it
    // The line ends of the latest block, while none of them has been read past (SkipToBlankLine).
    bool m_blockLinesUnread = false;
    std::size_t m_blockBegin = 0;  // where that block's bytes begin in m_buffer
    std::size_t m_blockLineEnds = 0;
    std::size_t m_blockAfterLastLineEnd = 0;
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0;  // first unconsumed byte
    std::size_t m_end = 0;    // one past the last byte read into the buffer
    bool m_fileEnded = false;
    bool m_atEnd = false;
    bool m_readFailed = false;
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_bytesRead = 0;
    std::uint64_t m_size = 0;
};

// Positions a freshly opened reader at its first byte in 0x20..0x7E, passing over a byte-order mark,
// leading control bytes and empty lines. When the data ends first, the reader is left at its end (every
// read then finds nothing) and false is returned.
bool SkipToPrintable(LineReader& reader);
