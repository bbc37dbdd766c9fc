#pragma once
// Buffered text output for the generator: fields and numbers are formatted straight into a large buffer
// that is written out in big blocks, so a gigabyte takes seconds.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace benchgen {

class TextSink {
public:
    // Writes to `file` (not owned); with no file it only counts, which measures a sample. Check Failed()
    // after Flush().
    explicit TextSink(std::FILE* file);
    // Appends to `text` (not owned) instead, for benchmarks that want an export in memory.
    explicit TextSink(std::string* text);
    ~TextSink();
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void Text(std::string_view text) {
        if (m_used + text.size() > m_buffer.size()) MakeRoom(text.size());
        text.copy(m_buffer.data() + m_used, text.size());
        m_used += text.size();
    }
    void Char(char c) {
        if (m_used + 1 > m_buffer.size()) MakeRoom(1);
        m_buffer[m_used++] = c;
    }
    void Tab() { Char('\t'); }
    void EndLine() { Text(m_lineEnd); }
    // CR LF unless told otherwise; `lineEnd` must outlive the sink (a literal).
    void SetLineEnd(std::string_view lineEnd) { m_lineEnd = lineEnd; }

    void Unsigned(std::uint64_t value);
    void Signed(std::int64_t value);
    // `value` in units of 10^-decimals, printed with exactly `decimals` digits after `point`.
    void Fixed(std::int64_t value, int decimals, char point = '.');
    // hh:mm:ss.mmm for a time of day in milliseconds.
    void ClockTime(std::uint64_t milliseconds);

    // Bytes handed to the sink so far.
    std::uint64_t Written() const { return m_flushed + m_used; }
    void Flush();
    bool Failed() const { return m_failed; }

private:
    void MakeRoom(std::size_t size);

    std::FILE* m_file = nullptr;
    std::string* m_text = nullptr;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    std::uint64_t m_flushed = 0;
    std::string_view m_lineEnd = "\r\n";
    bool m_failed = false;
};

}  // namespace benchgen
