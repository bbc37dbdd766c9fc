#include "writer/line_reader.h"

#include <cstring>

LineReader::LineReader(ConversionObserver& observer) : m_observer(observer) {}

bool LineReader::Open(const std::filesystem::path& source) {
    if (!m_file.OpenForReading(source)) return false;
    m_size = m_file.Size().value_or(0);
    m_capacity = 2 * kBlockSize;
    m_buffer = std::make_unique_for_overwrite<char[]>(m_capacity);
    return true;
}

bool LineReader::Refill() {
    if (m_fileEnded) return false;
    // Keep the partial line at the front, and grow only when one line outgrows the buffer.
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_capacity - m_end < kBlockSize) {
        const std::size_t grown = m_capacity * 2;
        auto bigger = std::make_unique_for_overwrite<char[]>(grown);
        std::memcpy(bigger.get(), m_buffer.get(), m_end);
        m_buffer = std::move(bigger);
        m_capacity = grown;
    }
    const std::int64_t got = m_file.Read(m_buffer.get() + m_end, m_capacity - m_end);
    if (got <= 0) {
        m_fileEnded = true;
        // A file that delivers fewer bytes than it had when opened was cut short under us.
        m_readFailed = got < 0 || m_bytesRead < m_size;
        return false;
    }
    m_end += static_cast<std::size_t>(got);
    m_bytesRead += static_cast<std::uint64_t>(got);
    m_observer.OnProgress(m_bytesRead, m_size);
    return true;
}

bool LineReader::ReadLine(std::string_view& line) {
    line = {};
    if (m_atEnd || !m_buffer) {
        m_atEnd = true;
        return false;
    }
    std::size_t scanned = m_begin;
    for (;;) {
        const char* data = m_buffer.get();
        if (const void* lf = std::memchr(data + scanned, '\n', m_end - scanned)) {
            const std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
            std::size_t length = lineEnd - m_begin;
            if (length > 0 && data[lineEnd - 1] == '\r') --length;
            line = std::string_view(data + m_begin, length);
            m_begin = lineEnd + 1;
            ++m_lineNumber;
            return true;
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

bool SkipToPrintable(LineReader& reader) {
    if (!reader.m_buffer) {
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
