#include "writer/line_reader.h"

#include <algorithm>
#include <cstring>

#include "writer/read_ahead.h"

LineReader::LineReader(ConversionObserver& observer) : m_observer(observer) {}

LineReader::~LineReader() = default;

bool LineReader::Open(const std::filesystem::path& source) {
    m_readAhead.reset();
    if (!m_file.OpenForReading(source)) return false;
    m_size = m_file.Size().value_or(0);
    // A thread reads ahead only where it pays: a source of a few blocks is read as it is needed.
    m_readAhead = std::make_unique<ReadAhead>(m_file, kBlockSize, m_size > kBlocksWithoutThread * kBlockSize);
    return true;
}

const std::string& LineReader::LastError() const {
    if (m_readAhead && !m_readAhead->ReadError().empty()) return m_readAhead->ReadError();
    return m_file.LastError();
}

std::string LineReader::ReadFailureReason() const {
    if (!m_readFailed) return {};
    if (!LastError().empty()) return LastError();
    return "the file became shorter while it was being read";
}

bool LineReader::Refill() {
    if (m_fileEnded || !m_readAhead) return false;
    ReadAhead::Block block = m_readAhead->Take();
    if (block.size <= 0) {
        m_fileEnded = true;
        // A file that delivers fewer bytes than it had when opened was cut short under us.
        m_readFailed = block.size < 0 || m_bytesRead < m_size;
        return false;
    }
    const auto got = static_cast<std::size_t>(block.size);
    const std::size_t pending = m_end - m_begin;
    if (pending <= ReadAhead::kHeadroom) {
        // The unfinished line moves into the free room in front of the new bytes.
        char* data = block.buffer.get();
        if (pending > 0) std::memcpy(data + ReadAhead::kHeadroom - pending, m_buffer.get() + m_begin, pending);
        if (m_bufferIsBlock) m_readAhead->Recycle(std::move(m_buffer));
        m_buffer = std::move(block.buffer);
        m_bufferIsBlock = true;
        m_capacity = ReadAhead::kHeadroom + got;
        m_begin = ReadAhead::kHeadroom - pending;
        m_end = ReadAhead::kHeadroom + got;
        m_blockBegin = ReadAhead::kHeadroom;
    } else {
        // A line longer than that room: it gathers in a buffer of its own, which grows by doubling.
        if (m_bufferIsBlock || m_capacity < pending + got) {
            const std::size_t grown = std::max(pending + got, 2 * m_capacity);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(bigger.get(), m_buffer.get() + m_begin, pending);
            if (m_bufferIsBlock) m_readAhead->Recycle(std::move(m_buffer));
            m_buffer = std::move(bigger);
            m_bufferIsBlock = false;
            m_capacity = grown;
        } else {
            std::memmove(m_buffer.get(), m_buffer.get() + m_begin, pending);
        }
        std::memcpy(m_buffer.get() + pending, block.buffer.get() + ReadAhead::kHeadroom, got);
        m_readAhead->Recycle(std::move(block.buffer));
        m_begin = 0;
        m_end = pending + got;
        m_blockBegin = pending;
    }
    m_blockLinesUnread = block.lines.counted && !block.lines.lineMayBeBlank;
    m_blockLineEnds = block.lines.lineEnds;
    m_blockAfterLastLineEnd = block.lines.afterLastLineEnd;
    m_bytesRead += got;
    m_observer.OnProgress(m_bytesRead, m_size);
    return true;
}

bool LineReader::ReadLine(std::string_view& line) {
    line = {};
    if (m_atEnd || !m_readAhead) {
        m_atEnd = true;
        return false;
    }
    std::size_t scanned = m_begin;
    for (;;) {
        const char* data = m_buffer.get();
        if (scanned < m_end) {
            if (const void* lf = std::memchr(data + scanned, '\n', m_end - scanned)) {
                const std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
                std::size_t length = lineEnd - m_begin;
                if (length > 0 && data[lineEnd - 1] == '\r') --length;
                line = std::string_view(data + m_begin, length);
                m_begin = lineEnd + 1;
                ++m_lineNumber;
                return true;
            }
        }
        const std::size_t pending = m_end - m_begin;
        if (!Refill()) {
            m_atEnd = true;
            if (pending == 0) return false;
            // A last line without LF is still a line; its CR, if any, stays.
            line = std::string_view(m_buffer.get() + m_begin, pending);
            m_begin = m_end;
            ++m_lineNumber;
            return true;
        }
        scanned = m_begin + pending;
    }
}

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::uint64_t LineReader::SkipToBlankLine() {
    if (m_readAhead) m_readAhead->CountLines();
    std::uint64_t passed = 0;
    while (!m_atEnd) {
        const char* data = m_buffer.get();
        // A line whose first byte is no white space cannot be blank: only its end needs finding.
        if (m_begin < m_end && !IsWhiteSpace(data[m_begin])) {
            // The block's own count, while the lines it counted are unread: every one of them ends a
            // line that is not blank (the first one ends the line at hand).
            if (m_blockLinesUnread && m_begin <= m_blockBegin && m_blockLineEnds > 0) {
                passed += m_blockLineEnds;
                m_lineNumber += m_blockLineEnds;
                m_begin = m_blockBegin + m_blockAfterLastLineEnd;
                m_blockLinesUnread = false;
                continue;
            }
            if (const void* lf = std::memchr(data + m_begin, '\n', m_end - m_begin)) {
                m_begin = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
                ++passed;
                ++m_lineNumber;
                continue;
            }
            // The line goes on past the buffer: take the next block behind it and count on.
            const std::size_t pending = m_end - m_begin;
            if (Refill()) continue;
            // The data ended within the line: it is the last line, without LF.
            m_atEnd = true;
            m_begin += pending;
            ++passed;
            ++m_lineNumber;
            break;
        }
        // A line that may be blank is read the ordinary way; at the end of the data the read gives an
        // empty line, which is blank.
        std::string_view line;
        ReadLine(line);
        bool blank = true;
        for (const char c : line) {
            if (!IsWhiteSpace(c)) {
                blank = false;
                break;
            }
        }
        if (blank) break;
        ++passed;
    }
    return passed;
}

bool SkipToPrintable(LineReader& reader) {
    if (!reader.m_readAhead) {
        reader.m_atEnd = true;
        return false;
    }
    for (;;) {
        while (reader.m_begin < reader.m_end) {
            const auto byte = static_cast<unsigned char>(reader.m_buffer[reader.m_begin]);
            if (byte >= 0x20 && byte <= 0x7E) return true;
            // Skipped empty lines still count, so line numbers in error details match the file.
            if (byte == '\n') ++reader.m_lineNumber;
            ++reader.m_begin;
        }
        if (!reader.Refill()) {
            reader.m_atEnd = true;
            return false;
        }
    }
}
