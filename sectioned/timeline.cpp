#include "sectioned/timeline.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/second_core.h"
#include "sectioned/growable_buffer.h"

namespace vemox {
namespace {

constexpr std::size_t kSortInPlaceBelow = 4096;
// From this many marks on, a second thread takes half of each pass.
constexpr std::size_t kSortOnTwoThreadsFrom = std::size_t{1} << 18;
constexpr unsigned kDigitBits = 11;
constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;

std::size_t Digit(const TimelineEntry& mark, unsigned shift) { return (mark.time >> shift) & (kDigits - 1); }

// One part's share of a pass: how many of its marks have each digit, then where its first one of each
// goes.
struct alignas(128) PartCounts {
    std::size_t at[kDigits];
};

}  // namespace

void SortTimeline(TimelineEntry* begin, TimelineEntry* end) {
    const auto count = static_cast<std::size_t>(end - begin);
    if (count < kSortInPlaceBelow) {
        std::sort(begin, end, [](const TimelineEntry& a, const TimelineEntry& b) {
            return a.time != b.time ? a.time < b.time : a.rowAndKind < b.rowAndKind;
        });
        return;
    }
    std::uint64_t highest = 0;
    for (const TimelineEntry* mark = begin; mark != end; ++mark) highest |= mark->time;
    GrowableBuffer<TimelineEntry> spare;
    spare.Resize(count);
    TimelineEntry* from = begin;
    TimelineEntry* to = spare.Data();
    // Part 0 is [0, half), part 1 [half, count): in each bucket part 0's marks go before part 1's, so
    // the order of equal digits stays the order before the pass.
    const std::size_t half = count >= kSortOnTwoThreadsFrom ? count / 2 : count;
    const std::size_t bounds[3] = {0, half, count};
    auto parts = std::make_unique<PartCounts[]>(2);
    for (unsigned shift = 0; shift < 64 && (highest >> shift) != 0; shift += kDigitBits) {
        OnBothCores(
            [&](int part) {
                std::size_t* const counts = parts[part].at;
                std::fill(counts, counts + kDigits, std::size_t{0});
                for (std::size_t i = bounds[part]; i < bounds[part + 1]; ++i) ++counts[Digit(from[i], shift)];
            },
            half < count);
        std::size_t next = 0;
        for (std::size_t digit = 0; digit < kDigits; ++digit) {
            for (int part = 0; part < 2; ++part) next += std::exchange(parts[part].at[digit], next);
        }
        OnBothCores(
            [&](int part) {
                std::size_t* const starts = parts[part].at;
                for (std::size_t i = bounds[part]; i < bounds[part + 1]; ++i)
                    to[starts[Digit(from[i], shift)]++] = from[i];
            },
            half < count);
        std::swap(from, to);
    }
    if (from != begin) std::copy(from, from + count, begin);
}

}  // namespace vemox
