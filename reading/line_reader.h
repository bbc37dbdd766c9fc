#pragma once
// The input reader that both converters share. It takes the source's blocks and hands out lines as
// views into them, so no line is copied. Line ends are handled the same on every platform: a line ends
// at LF or at the end of the data, and a CR directly before the LF is not part of the line (any other
// CR, and byte 0x1A, are ordinary bytes).
//
// It keeps the state that the formats' rules need: the end of the data "has been reached" only once a
// read ran into the end of the data. After a last line ended by LF the end has not been reached yet;
// the next read finds nothing, returns false and reaches it. Reading past the end gives an empty line.
//
// Before each block it looks at the conversion's cancel token: a cancelled conversion sees its data end
// there, and Interrupted() tells it why.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/conversion_context.h"
#include "reading/byte_source.h"

namespace vemox {

// A part of a line. A line of at most kLongestWholeLine bytes comes whole, as one part that is both its
// first and its last; a longer one comes in parts of at most that size, so that no line is ever held
// whole, however long it is.
struct LinePart {
    std::string_view bytes;
    bool first = false;
    bool last = false;
    // Bytes that may be read from bytes.data() on: the part and what follows it at hand (its line end
    // and the lines after it), for a reader that looks at whole chunks.
    std::size_t readable = 0;
};

class LineReader {
public:
    static constexpr std::size_t kLongestWholeLine = std::size_t{1} << 20;

    // Reads `source` from its start, reporting progress to the context's observer once per block.
    LineReader(ByteSource& source, ConversionContext& context);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Reads the next part of the data into `part` (valid until the next call): the next line, or the
    // next part of a line longer than kLongestWholeLine. Returns false when no byte and no line end
    // could be read: the data had ended before this call, or it ended early (a read error, a cancel)
    // inside a long line, whose last part then never comes.
    bool ReadLinePart(LinePart& part);

    // Reads the next line into `line` (valid until the next call), a long one gathered whole: for lines
    // that the format keeps anyway. Returns false, with an empty line, when no byte and no line end
    // could be read, as ReadLinePart.
    bool ReadLine(std::string_view& line);

    // Reads the next line as `head`, its first kLongestWholeLine bytes at most, passing over the rest:
    // `size` is the whole line's length and `blank` whether every byte of it is white space. For lines
    // that only need looking at (tags, version lines), whatever their length. False as ReadLine.
    bool ReadLineHead(std::string_view& head, std::uint64_t& size, bool& blank);

    // Reads lines as ReadLine would, up to and including the first blank one (every byte white space in
    // the C locale; an empty line is blank) or until the end of the data has been reached. Returns how
    // many lines that were not blank it read. Rows that are only counted pass through here without a
    // call per line.
    std::uint64_t SkipToBlankLine();

    // Asks the source to find the line ends of the blocks it reads from now on, where it reads on a
    // thread of its own: ReadLine then takes them from that index instead of searching. With a filter,
    // ReadLinePart passes over the lines that it marks (they still count).
    void IndexLines(std::shared_ptr<const LineFilter> filter = nullptr) { m_source.IndexLines(std::move(filter)); }

    // Reports to `context` from now on (its line at hand, progress, cancel): a reader handed to another
    // thread reports to a context of that thread.
    void ReportTo(ConversionContext& context) { m_context = &context; }

    // Passes over the bytes before the first one in 0x20..0x7E: a byte-order mark, leading control
    // bytes and empty lines (which still count as lines). False when the data ends first; every read
    // then finds nothing.
    bool SkipToPrintable();

    // True once a read ran into the end of the data (or into a read error or a cancel, which end the
    // data the same way).
    bool AtEnd() const { return m_atEnd; }
    // The data ended early because the conversion was cancelled.
    bool Interrupted() const { return m_interrupted; }
    // Why the data ended before the whole source was read: a read error, or a file that shrank ("" when
    // it did not, and after a cancel).
    const std::string& ReadError() const { return m_readError; }
    // 1-based number in the source of the line most recently returned (lines that SkipToPrintable
    // passed over count); 0 before the first. The context's LineAtHand follows the reads: it is this
    // line after a read returned one, and the next one while a line is gathered or found missing.
    std::uint64_t LineNumber() const { return m_lineNumber; }
    // Bytes of the source taken so far, as the progress reports count them.
    std::uint64_t BytesTaken() const { return m_bytesRead; }

private:
    // Takes the next block, keeping the unconsumed bytes in front of it. False when no byte came.
    bool Refill();
    // Asks for the bytes some 512 to 1024 past `from` to be fetched into cache: the block was read by
    // the other core, and fetching its lines before they are needed hides most of the wait for them.
    // (Asking again for a line already asked for costs less than keeping track, measured.)
    void PrefetchAhead(std::size_t from) const {
#if defined(__GNUC__) || defined(__clang__)
        for (std::size_t ahead = 512; ahead < 1024 && from + ahead < m_end; ahead += 64)
            __builtin_prefetch(m_data + from + ahead);
#else
        static_cast<void>(from);
#endif
    }
    // Where the first LF at or after `from` is in m_data, or kNoLineEnd.
    std::size_t FindLineEnd(std::size_t from);
    // Passes over the lines from the one at hand on that the block's filter marked.
    void PassOverMarkedLines();
    std::size_t IndexedLineEnd(std::size_t entry) const {
        return m_blockBegin + (m_lineEnds[entry] & LineFilter::kOffset);
    }
    // The next part of the long line in progress.
    bool ReadLongLinePart(LinePart& part);
    // Reads the parts of the line in progress up to its end; false when the data ended first.
    bool SkipRestOfLine(bool& blank);
    static constexpr std::size_t kNoLineEnd = static_cast<std::size_t>(-1);
    void Release(std::unique_ptr<char[]>& storage);

    ByteSource& m_source;
    ConversionContext* m_context;
    // The bytes at hand: m_data[m_begin, m_end) are not consumed yet. m_data points into the current
    // block, into the source's memory, or into m_gathered while a line spans several blocks.
    const char* m_data = nullptr;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::unique_ptr<char[]> m_blockStorage;  // the current block's storage, handed back when done
    std::unique_ptr<char[]> m_gathered;      // a line longer than a block's free room, gathered here
    std::size_t m_gatheredCapacity = 0;
    std::string m_wholeLongLine;  // a long line that ReadLine gathers from its parts
    bool m_inLongLine = false;    // a line longer than kLongestWholeLine is being handed out
    // The line ends of the latest block, while none of them has been read past (SkipToBlankLine).
    bool m_blockLinesUnread = false;
    std::size_t m_blockBegin = 0;  // where that block's bytes begin in m_data
    std::size_t m_blockLineEnds = 0;
    std::size_t m_blockAfterLastLineEnd = 0;
    // The latest block's LF offsets (from m_blockBegin, with a filter's marks), when the source indexed
    // it; the first one not yet passed.
    bool m_indexed = false;
    std::vector<std::uint32_t> m_lineEnds;
    std::size_t m_nextLineEnd = 0;
    bool m_sourceEnded = false;
    bool m_atEnd = false;
    bool m_interrupted = false;
    std::string m_readError;
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_bytesRead = 0;
};

// How the data of `reader` ended, for a converter that has read as far as it needs: it goes on when
// nothing was missing; it ends Cancelled after a cancel, and CannotOpen (with its detail noted in
// `context`) when the source could not be read to its end. Both converters ask this before they trust
// what they read.
StepEnd CheckSourceComplete(const LineReader& reader, ConversionContext& context);

}  // namespace vemox
