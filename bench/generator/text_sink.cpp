/*
 * Implements the sink's flushing and number formatting. Bytes gather in a 4 MiB buffer. Flush
 * hands them to the file or string, or only counts them. Each formatter writes its digits straight
 * into the buffer after making room.
 */
#include "bench/generator/text_sink.h"

#include <cstring>

namespace benchgen {

namespace {
constexpr std::size_t kBufferSize = std::size_t{4} << 20;
}

TextSink::TextSink(std::FILE* file) : m_file(file), m_buffer(kBufferSize) {}

TextSink::TextSink(std::string* text) : m_text(text), m_buffer(kBufferSize) {}

TextSink::~TextSink() { Flush(); }

void TextSink::Flush() {
    if (m_used == 0) return;
    // A short write only sets m_failed; the bytes still count as flushed and the buffer is reused.
    if (m_file != nullptr && std::fwrite(m_buffer.data(), 1, m_used, m_file) != m_used) m_failed = true;
    if (m_text != nullptr) m_text->append(m_buffer.data(), m_used);
    m_flushed += m_used;
    m_used = 0;
}

void TextSink::MakeRoom(std::size_t size) {
    Flush();
    // After the flush the buffer is empty, so it grows only for a piece larger than the whole
    // buffer.
    if (size > m_buffer.size()) m_buffer.resize(size);
}

void TextSink::Unsigned(std::uint64_t value) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Reserves 20, the most digits a 64-bit value has.
    if (m_used + 20 > m_buffer.size()) MakeRoom(20);
    while (count > 0) m_buffer[m_used++] = digits[--count];
}

void TextSink::Signed(std::int64_t value) {
    if (value < 0) {
        Char('-');
        // Negating value + 1 keeps INT64_MIN in range: -5 gives 4, then 5.
        Unsigned(static_cast<std::uint64_t>(-(value + 1)) + 1);
    } else {
        Unsigned(static_cast<std::uint64_t>(value));
    }
}

void TextSink::Fixed(std::int64_t value, int decimals, char point) {
    if (value < 0) {
        Char('-');
        value = -value;
    }
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    Unsigned(static_cast<std::uint64_t>(value / scale));
    if (decimals == 0) return;
    Char(point);
    // Digits fill from the right, keeping leading zeros: 5 with 4 decimals prints 0.0005.
    std::int64_t fraction = value % scale;
    char digits[18];
    for (int i = decimals - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    Text(std::string_view(digits, static_cast<std::size_t>(decimals)));
}

void TextSink::ClockTime(std::uint64_t milliseconds) {
    const std::uint64_t ms = milliseconds % 1000;
    const std::uint64_t totalSeconds = milliseconds / 1000;
    // For example, 45296789 ms gives 12, 34 and 56, printed as 12:34:56.789; hours wrap at 24.
    const std::uint64_t parts[3] = {totalSeconds / 3600 % 24, totalSeconds / 60 % 60, totalSeconds % 60};
    char text[12] = {};
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = static_cast<char>('0' + parts[i] / 10);
        text[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
        text[i * 3 + 2] = i < 2 ? ':' : '.';
    }
    text[9] = static_cast<char>('0' + ms / 100);
    text[10] = static_cast<char>('0' + ms / 10 % 10);
    text[11] = static_cast<char>('0' + ms % 10);
    Text(std::string_view(text, 12));
}

}  // namespace benchgen
