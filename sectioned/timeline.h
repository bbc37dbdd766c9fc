#pragma once
// The marks of an observation file, kept compact until they are written: a mark is its time, the event
// row it came from and whether it starts or stops (16 bytes). Its texts are taken from the row again
// when it is written, so memory grows by two small marks per accepted event row, not by their texts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "sectioned/growable_buffer.h"

namespace vemox {

struct TimelineEntry {
    std::uint64_t time;
    // The row's offset in the event row store, times two, plus one for a "Stop" mark.
    std::uint64_t rowAndKind;

    static TimelineEntry Start(std::uint64_t time, std::uint64_t rowOffset) { return {time, rowOffset * 2}; }
    static TimelineEntry Stop(std::uint64_t time, std::uint64_t rowOffset) { return {time, rowOffset * 2 + 1}; }
    bool IsStart() const { return (rowAndKind & 1) == 0; }
    std::uint64_t RowOffset() const { return rowAndKind / 2; }
};

// Ascending time; at equal times, the order in which the marks were added. Marks are added row by row
// in file order, "Start" before "Stop", so rowAndKind grows with that order: any stable sort by time
// settles the ties exactly. A long timeline is sorted by the digits of its times, least significant
// first, through a second buffer of its size (a few passes over it instead of n log n comparisons: an
// export of 1 GB has some 200,000 marks); a short one in place.
inline void SortTimeline(TimelineEntry* begin, TimelineEntry* end) {
    const auto count = static_cast<std::size_t>(end - begin);
    if (count < 4096) {
        std::sort(begin, end, [](const TimelineEntry& a, const TimelineEntry& b) {
            return a.time != b.time ? a.time < b.time : a.rowAndKind < b.rowAndKind;
        });
        return;
    }
    std::uint64_t highest = 0;
    for (const TimelineEntry* mark = begin; mark != end; ++mark) highest |= mark->time;
    constexpr unsigned kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    GrowableBuffer<TimelineEntry> spare;
    spare.Resize(count);
    TimelineEntry* from = begin;
    TimelineEntry* to = spare.Data();
    for (unsigned shift = 0; shift < 64 && (highest >> shift) != 0; shift += kDigitBits) {
        std::size_t starts[kDigits] = {};
        for (std::size_t i = 0; i < count; ++i) ++starts[(from[i].time >> shift) & (kDigits - 1)];
        std::size_t next = 0;
        for (std::size_t& start : starts) next += std::exchange(start, next);
        for (std::size_t i = 0; i < count; ++i) to[starts[(from[i].time >> shift) & (kDigits - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != begin) std::copy(from, from + count, begin);
}

}  // namespace vemox
