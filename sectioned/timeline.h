#pragma once
// The marks of an observation file, kept compact until they are written: a mark is its time, the event
// row it came from and whether it starts or stops (16 bytes). Its texts are taken from the row again
// when it is written, so memory grows by two small marks per accepted event row, not by their texts.

#include <cstddef>
#include <cstdint>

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
// first (a few passes over it instead of n log n comparisons), its two halves counted and moved by two
// threads at once: packed into half its buffer where times and rows fit in 32 bits, through a second
// buffer of its size otherwise. A short one is sorted in place.
void SortTimeline(TimelineEntry* begin, TimelineEntry* end);

}  // namespace vemox
