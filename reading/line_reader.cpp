#include "reading/line_reader.h"

#include <algorithm>
#include <cstring>

#include "scan/byte_classes.h"

namespace vemox {

LineReader::LineReader(ByteSource& source, ConversionContext& context) : m_source(source), m_context(&context) {}

LineReader::~LineReader() { Release(m_blockStorage); }

void LineReader::Release(std::unique_ptr<char[]>& storage) {
    if (storage) m_source.Recycle(std::move(storage));
}

bool LineReader::Refill() {
    // More bytes are needed while a line is unfinished: that line is the one at hand.
    m_context->SetLineAtHand(m_lineNumber + 1);
    if (m_sourceEnded) return false;
    if (m_context->CheckCancelled()) {
        m_sourceEnded = true;
        m_interrupted = true;
        return false;
    }
    SourceBlock block;
    if (!m_source.Take(block)) {
        m_sourceEnded = true;
        m_readError = m_source.ReadError();
        return false;
    }
    const std::size_t pending = m_end - m_begin;
    if (!block.storage && m_data != nullptr && block.data == m_data + m_end) {
        // The block goes on from the bytes at hand in the same memory: nothing moves.
        m_blockBegin = m_end;
        m_end += block.size;
    } else if (pending == 0 || pending <= block.room) {
        // The unfinished line, if any, moves into the free room in front of the new bytes.
        const char* data = block.data;
        if (pending > 0) {
            char* front = block.storage.get() + block.room - pending;
            std::memcpy(front, m_data + m_begin, pending);
            data = front;
        }
        Release(m_blockStorage);
        m_blockStorage = std::move(block.storage);
        m_data = data;
        m_begin = 0;
        m_end = pending + block.size;
        m_blockBegin = pending;
    } else {
        // A line longer than that room gathers in a buffer of its own, which grows by doubling.
        if (m_data != m_gathered.get() || m_gatheredCapacity < pending + block.size) {
            const std::size_t grown = std::max(pending + block.size, 2 * m_gatheredCapacity);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(bigger.get(), m_data + m_begin, pending);
            m_gathered = std::move(bigger);
            m_gatheredCapacity = grown;
        } else {
            std::memmove(m_gathered.get(), m_data + m_begin, pending);
        }
        std::memcpy(m_gathered.get() + pending, block.data, block.size);
        Release(m_blockStorage);
        Release(block.storage);
        m_data = m_gathered.get();
        m_begin = 0;
        m_end = pending + block.size;
        m_blockBegin = pending;
    }
    m_indexed = block.indexed;
    m_lineEnds.swap(block.lineEnds);
    m_source.RecycleLineEnds(std::move(block.lineEnds));
    m_nextLineEnd = 0;
    m_blockLinesUnread = block.lines.counted && !block.lines.lineMayBeBlank;
    m_blockLineEnds = block.lines.lineEnds;
    m_blockAfterLastLineEnd = block.lines.afterLastLineEnd;
    m_bytesRead += block.size;
    m_context->Observer().OnProgress(m_bytesRead, m_source.Size());
    return true;
}

std::size_t LineReader::FindLineEnd(std::size_t from) {
    if (m_indexed && from >= m_blockBegin) {
        while (m_nextLineEnd < m_lineEnds.size() && IndexedLineEnd(m_nextLineEnd) < from) ++m_nextLineEnd;
        return m_nextLineEnd < m_lineEnds.size() ? IndexedLineEnd(m_nextLineEnd) : kNoLineEnd;
    }
    const void* lf = std::memchr(m_data + from, '\n', m_end - from);
    return lf == nullptr ? kNoLineEnd : static_cast<std::size_t>(static_cast<const char*>(lf) - m_data);
}

void LineReader::PassOverMarkedLines() {
    // The entry of the LF that ends the line at hand, then those of the marked lines from there on.
    if (FindLineEnd(m_begin) == kNoLineEnd) return;
    std::size_t entry = m_nextLineEnd;
    while (entry < m_lineEnds.size() && (m_lineEnds[entry] & LineFilter::kPassOver) != 0) ++entry;
    if (entry == m_nextLineEnd) return;
    m_lineNumber += entry - m_nextLineEnd;
    m_begin = IndexedLineEnd(entry - 1) + 1;
    m_nextLineEnd = entry;
}

bool LineReader::ReadLinePart(LinePart& part) {
    part = {};
    if (m_inLongLine) return ReadLongLinePart(part);
    if (m_atEnd) {
        m_context->SetLineAtHand(m_lineNumber + 1);
        return false;
    }
    if (m_indexed && m_begin >= m_blockBegin) PassOverMarkedLines();
    std::size_t scanned = m_begin;
    for (;;) {
        if (scanned < m_end) {
            if (const std::size_t lineEnd = FindLineEnd(scanned); lineEnd != kNoLineEnd) {
                std::size_t length = lineEnd - m_begin;
                if (length > 0 && m_data[lineEnd - 1] == '\r') --length;
                if (length > kLongestWholeLine) break;
                part = LinePart{std::string_view(m_data + m_begin, length), true, true, m_end - m_begin};
                m_begin = lineEnd + 1;
                PrefetchAhead(lineEnd);
                m_context->SetLineAtHand(++m_lineNumber);
                return true;
            }
        }
        const std::size_t pending = m_end - m_begin;
        if (pending > kLongestWholeLine) break;
        if (!Refill()) {
            m_atEnd = true;
            // Data cut short (a cancel, a read error, a file that shrank) leaves its unfinished line
            // unread: it is no line of the source, and converting it could write a change it never had.
            if (pending == 0 || m_interrupted || !m_readError.empty()) return false;
            // A last line without LF is still a line; its CR, if any, stays.
            part = LinePart{std::string_view(m_data + m_begin, pending), true, true, pending};
            m_begin = m_end;
            m_context->SetLineAtHand(++m_lineNumber);
            return true;
        }
        scanned = m_begin + pending;
    }
    // Longer than a whole line may be: it is handed out in parts from here on.
    m_inLongLine = true;
    m_context->SetLineAtHand(m_lineNumber + 1);
    const bool read = ReadLongLinePart(part);
    part.first = true;
    return read;
}

bool LineReader::ReadLongLinePart(LinePart& part) {
    for (;;) {
        if (m_begin < m_end) {
            const std::size_t lineEnd = FindLineEnd(m_begin);
            if (lineEnd != kNoLineEnd && lineEnd - m_begin <= kLongestWholeLine) {
                std::size_t length = lineEnd - m_begin;
                if (length > 0 && m_data[lineEnd - 1] == '\r') --length;
                part.bytes = std::string_view(m_data + m_begin, length);
                part.readable = part.bytes.size();
                part.last = true;
                m_begin = lineEnd + 1;
                m_inLongLine = false;
                m_context->SetLineAtHand(++m_lineNumber);
                return true;
            }
            // A CR at the end of the bytes at hand may end the line (when LF comes next): it waits.
            std::size_t end = std::min(lineEnd == kNoLineEnd ? m_end : lineEnd, m_begin + kLongestWholeLine);
            if (end == m_end && m_data[end - 1] == '\r') --end;
            if (end > m_begin) {
                part.bytes = std::string_view(m_data + m_begin, end - m_begin);
                part.readable = part.bytes.size();
                m_begin = end;
                return true;
            }
        }
        const std::size_t pending = m_end - m_begin;  // no more than a waiting CR
        if (!Refill()) {
            m_atEnd = true;
            m_inLongLine = false;
            // Cut short: the line never ends, and no part of it is its last.
            if (m_interrupted || !m_readError.empty()) return false;
            // The data ended within the line: what is at hand is its last part; a CR stays.
            part.bytes = std::string_view(m_data + m_begin, pending);
            part.readable = part.bytes.size();
            part.last = true;
            m_begin = m_end;
            m_context->SetLineAtHand(++m_lineNumber);
            return true;
        }
    }
}

bool LineReader::ReadLine(std::string_view& line) {
    line = {};
    LinePart part;
    if (!ReadLinePart(part)) return false;
    if (part.last) {
        line = part.bytes;
        return true;
    }
    m_wholeLongLine.assign(part.bytes);
    do {
        if (!ReadLongLinePart(part)) return false;
        m_wholeLongLine.append(part.bytes);
    } while (!part.last);
    line = m_wholeLongLine;
    return true;
}

bool LineReader::ReadLineHead(std::string_view& head, std::uint64_t& size, bool& blank) {
    head = {};
    LinePart part;
    if (!ReadLinePart(part)) return false;
    head = part.bytes;
    size = part.bytes.size();
    blank = IsBlankLine(part.bytes);
    if (part.last) return true;
    // The first part is kept while the rest is read past, so that the head stays valid.
    m_wholeLongLine.assign(part.bytes);
    head = m_wholeLongLine;
    do {
        if (!ReadLongLinePart(part)) return false;
        size += part.bytes.size();
        if (blank && !IsBlankLine(part.bytes)) blank = false;
    } while (!part.last);
    return true;
}

std::uint64_t LineReader::SkipToBlankLine() {
    m_source.CountLines();
    std::uint64_t passed = 0;
    // In the middle of a line known not to be blank, whose end is sought: none of it needs keeping.
    bool inLine = false;
    while (!m_atEnd) {
        // A line whose first byte is no white space cannot be blank: only its end needs finding.
        if (m_begin < m_end && (inLine || !IsCWhiteSpace(m_data[m_begin]))) {
            // The block's own count, while the lines it counted are unread: every one of them ends a
            // line that is not blank (the first one ends the line at hand).
            if (m_blockLinesUnread && m_begin <= m_blockBegin && m_blockLineEnds > 0) {
                passed += m_blockLineEnds;
                m_lineNumber += m_blockLineEnds;
                m_begin = m_blockBegin + m_blockAfterLastLineEnd;
                m_blockLinesUnread = false;
                inLine = false;
                continue;
            }
            if (const void* lf = std::memchr(m_data + m_begin, '\n', m_end - m_begin)) {
                m_begin = static_cast<std::size_t>(static_cast<const char*>(lf) - m_data) + 1;
                ++passed;
                ++m_lineNumber;
                inLine = false;
                continue;
            }
            // The line goes on past the bytes at hand: the next block takes their place, and the search
            // for its end goes on there.
            m_begin = m_end;
            inLine = true;
            if (Refill()) continue;
            m_atEnd = true;
            if (m_interrupted || !m_readError.empty()) break;
            // The data ended within the line: it is the last line, without LF.
            ++passed;
            ++m_lineNumber;
            break;
        }
        // A line that may be blank is read in parts; at the end of the data the read gives nothing,
        // which counts as a blank line.
        std::string_view head;
        std::uint64_t size = 0;
        bool blank = true;
        if (!ReadLineHead(head, size, blank) || blank) break;
        ++passed;
    }
    return passed;
}

bool LineReader::SkipToPrintable() {
    for (;;) {
        while (m_begin < m_end) {
            const char byte = m_data[m_begin];
            if (IsPrintable(byte)) return true;
            // Skipped empty lines still count, so line numbers in error details match the file.
            if (byte == '\n') ++m_lineNumber;
            ++m_begin;
        }
        if (!Refill()) {
            m_atEnd = true;
            return false;
        }
    }
}

StepEnd CheckSourceComplete(const LineReader& reader, ConversionContext& context) {
    if (reader.Interrupted()) return ConversionResult::Cancelled;
    if (reader.ReadError().empty()) return kGoOn;
    return context.Fail(ConversionResult::CannotOpen, reader.LineNumber(),
                        "the file could not be read to its end: " + reader.ReadError());
}

}  // namespace vemox
