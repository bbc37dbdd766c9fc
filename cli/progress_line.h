#pragma once
// The progress line on standard error: file k of n, its name, percent of its bytes read and the
// throughput, redrawn in place at most ten times a second and erased when the file is done. It shows
// only for work that lasts more than a moment, and only when it is enabled (a terminal, not --quiet).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace vemox {

struct ProgressState {
    std::size_t index = 0;  // 0-based
    std::size_t count = 0;
    std::string name;  // UTF-8
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesTotal = 0;  // 0 when unknown
    double seconds = 0;            // since the file started
};

// "[2/5] name  42%  118.3 MB/s", at most `columns` - 1 characters wide (the name is shortened from
// the front when needed), so that the terminal never wraps it.
std::string FormatProgress(const ProgressState& state, int columns);

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // `now` is the clock; tests pass their own.
    ProgressLine(std::ostream& out, bool enabled, int columns, std::function<Clock::time_point()> now = Clock::now);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void StartFile(std::size_t index, std::size_t count, const std::filesystem::path& source);
    void Update(std::uint64_t bytesRead, std::uint64_t bytesTotal);
    // Clears the line if one is drawn, leaving the cursor at the start of an empty line.
    void Erase();

private:
    std::ostream& m_out;
    bool m_enabled;
    int m_columns;
    std::function<Clock::time_point()> m_now;
    ProgressState m_state;
    Clock::time_point m_fileStart{};
    Clock::time_point m_lastDraw{};
    std::size_t m_drawnWidth = 0;  // characters on screen; 0 when nothing is drawn
};

}  // namespace vemox
