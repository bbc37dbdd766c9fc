/*
 * Formats and draws the progress line. FormatProgress builds the text from a ProgressState.
 * ProgressLine holds that state per file: StartFile resets it and the clock, Update redraws in
 * place after a carriage return when the timing allows, and Erase blanks what was drawn. Widths
 * count UTF-8 characters, not bytes.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cstdio>

#include "cli/terminal_text.h"

namespace vemox {
namespace {

// Work shorter than this shows no progress at all; after it, redraws come at most this often.
constexpr std::chrono::milliseconds kFirstDrawAfter{300};
constexpr std::chrono::milliseconds kRedrawEvery{100};

// Characters on screen of UTF-8 text: continuation bytes take no column.
std::size_t ColumnsOf(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character and any other byte starts one, so "é" (two
    // bytes) counts as one column.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The last `columns` characters of `name`, after "...", when it is longer than that.
std::string ShortenFront(const std::string& name, std::size_t columns) {
    if (ColumnsOf(name) <= columns) return name;
    // Too narrow for any of the name: only dots, so 2 columns give "..", and 0 gives an empty
    // name.
    if (columns <= 3) return std::string(columns, '.');
    std::size_t keep = columns - 3;
    std::size_t start = name.size();
    // Walks back from the end counting lead bytes, so the cut never splits a character; "abcdef"
    // at 5 columns keeps 2 and gives "...ef".
    while (start > 0 && keep > 0) {
        --start;
        if ((static_cast<unsigned char>(name[start]) & 0xC0) != 0x80) --keep;
    }
    std::string shortened = "...";
    shortened.append(name, start, std::string::npos);
    return shortened;
}

}  // namespace

std::string FormatProgress(const ProgressState& state, int columns) {
    char figures[64];
    const double megabytesPerSecond =
        state.seconds > 0 ? static_cast<double>(state.bytesRead) / 1e6 / state.seconds : 0;
    if (state.bytesTotal > 0) {
        // Capped at 100 in case more bytes are read than the total said.
        const std::uint64_t percent = std::min<std::uint64_t>(100, state.bytesRead * 100 / state.bytesTotal);
        std::snprintf(figures, sizeof figures, "  %3u%%  %.1f MB/s", static_cast<unsigned>(percent),
                      megabytesPerSecond);
    } else {
        std::snprintf(figures, sizeof figures, "  %.1f MB/s", megabytesPerSecond);
    }
    std::string counter = "[";
    counter += std::to_string(state.index + 1);
    counter += '/';
    counter += std::to_string(state.count);
    counter += "] ";
    // One column stays free so the line never reaches the terminal's last one; 0 or 1 columns
    // leave no width at all.
    const std::size_t width = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    const std::size_t fixed = counter.size() + std::string_view(figures).size();
    // At 80 columns, "[2/5] " (6) and "  42%  118.3 MB/s" (18) leave 79 - 24 = 55 columns for the
    // name.
    const std::size_t nameColumns = width > fixed ? width - fixed : 0;
    std::string line = counter + ShortenFront(state.name, nameColumns) + figures;
    // Reached only when the counter and figures alone exceed the width; the name is then empty, so
    // the line is ASCII and a cut by bytes is a cut by characters.
    return ColumnsOf(line) <= width ? line : line.substr(0, width);
}

ProgressLine::ProgressLine(std::ostream& out, bool enabled, int columns, std::function<Clock::time_point()> now)
    : m_out(out), m_enabled(enabled), m_columns(columns), m_now(std::move(now)) {}

void ProgressLine::StartFile(std::size_t index, std::size_t count, const std::filesystem::path& source) {
    // A disabled line keeps no state and never draws, so m_drawnWidth stays 0 and Erase does
    // nothing.
    if (!m_enabled) return;
    m_state = ProgressState{index, count, NativeTerminalText(source.filename()), 0, 0, 0};
    m_fileStart = m_now();
    m_lastDraw = m_fileStart;
}

void ProgressLine::Update(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    if (!m_enabled) return;
    const Clock::time_point now = m_now();
    // Nothing is drawn in a file's first 300 ms, and after the first draw nothing within 100 ms of
    // the last; a skipped update is not stored.
    if (now - m_fileStart < kFirstDrawAfter || (m_drawnWidth > 0 && now - m_lastDraw < kRedrawEvery)) return;
    m_state.bytesRead = bytesRead;
    m_state.bytesTotal = bytesTotal;
    m_state.seconds = std::chrono::duration<double>(now - m_fileStart).count();
    const std::string line = FormatProgress(m_state, m_columns);
    const std::size_t width = ColumnsOf(line);
    // Blanks over what a longer earlier line left behind.
    m_out << '\r' << line << std::string(m_drawnWidth > width ? m_drawnWidth - width : 0, ' ') << std::flush;
    // Keeps the widest line so far, so Erase blanks all that any redraw left.
    m_drawnWidth = std::max(width, m_drawnWidth);
    m_lastDraw = now;
}

void ProgressLine::Erase() {
    if (m_drawnWidth == 0) return;
    m_out << '\r' << std::string(m_drawnWidth, ' ') << '\r' << std::flush;
    m_drawnWidth = 0;
}

}  // namespace vemox
