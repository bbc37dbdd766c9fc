#pragma once
// The input reader that both converters share. It reads the source in large binary blocks and hands
// out lines as views into its buffer, so no line is copied. Line ends are handled the same on every
// platform: a line ends at LF or at the end of the data, and a CR directly before the LF is not part
// of the line (any other CR, and byte 0x1A, are ordinary bytes).
//
// It keeps the state that the formats' rules need: the end of the data "has been reached" only once a
// read ran into the end of the file. After a last line ended by LF the end has not been reached yet;
// the next read finds nothing, returns false and reaches it. Reading past the end gives an empty line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "batch/conversion_observer.h"
#include "platform/native_file.h"

class LineReader {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    explicit LineReader(ConversionObserver& observer = NullObserver());
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens a regular file for reading. False when it cannot be opened or is not a file (a folder).
    bool Open(const std::filesystem::path& source);

    // Reads the next line into `line` (valid until the next call). Returns false, with an empty line,
    // when no byte and no line end could be read: the data had ended before this call.
    bool ReadLine(std::string_view& line);

    // True once a read ran into the end of the data (or a read error, which ends the data the same way).
    bool AtEnd() const { return m_atEnd; }
    // True when the data ended early: a read error, or the file shrank while it was being read.
    bool ReadFailed() const { return m_readFailed; }
    // 1-based number in the file of the line most recently returned (lines that SkipToPrintable passed
    // over count); 0 before the first.
    std::uint64_t LineNumber() const { return m_lineNumber; }
    // Bytes taken from the file so far, and its size when it was opened (for progress).
    std::uint64_t BytesRead() const { return m_bytesRead; }
    std::uint64_t SizeAtOpen() const { return m_size; }
    // Why the last open or read failed, in plain English.
    const std::string& LastError() const { return m_file.LastError(); }

private:
    friend bool SkipToPrintable(LineReader& reader);

    // Keeps the unconsumed bytes, makes room for a block and reads one. False when no byte came.
    bool Refill();

    ConversionObserver& m_observer;
    platform::NativeFile m_file;
    std::unique_ptr<char[]> m_buffer;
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
