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
// A mark whose time and rowAndKind both fit in half a word is sorted packed into one word, time above.
constexpr unsigned kHalfWord = 32;
constexpr std::uint64_t kLowHalf = (std::uint64_t{1} << kHalfWord) - 1;

// One part's share of a pass: how many of its marks have each digit, then where its first one of each
// goes.
struct alignas(128) PartCounts {
    std::size_t at[kDigits];
};

// Sorts `count` marks at `from` by the times that `timeOf` gives, whose bits are all in `highest`,
// keeping the order of equal times; `to` is room for as many. Returns where the sorted marks ended up,
// `from` or `to`.
template <class Mark, class TimeOf>
Mark* SortByDigits(Mark* from, Mark* to, std::size_t count, std::uint64_t highest, TimeOf timeOf) {
    // Part 0 is [0, half), part 1 [half, count): in each bucket part 0's marks go before part 1's, so
    // the order of equal digits stays the order before the pass.
    const std::size_t half = count >= kSortOnTwoThreadsFrom ? count / 2 : count;
    const std::size_t bounds[3] = {0, half, count};
    auto parts = std::make_unique<PartCounts[]>(2);
    for (unsigned shift = 0; shift < 64 && (highest >> shift) != 0; shift += kDigitBits) {
        const auto digit = [&](const Mark& mark) { return (timeOf(mark) >> shift) & (kDigits - 1); };
        OnBothCores(
            [&](int part) {
                std::size_t* const counts = parts[part].at;
                std::fill(counts, counts + kDigits, std::size_t{0});
                for (std::size_t i = bounds[part]; i < bounds[part + 1]; ++i) ++counts[digit(from[i])];
            },
            half < count);
        std::size_t next = 0;
        for (std::size_t value = 0; value < kDigits; ++value) {
            for (int part = 0; part < 2; ++part) next += std::exchange(parts[part].at[value], next);
        }
        OnBothCores(
            [&](int part) {
                std::size_t* const starts = parts[part].at;
                for (std::size_t i = bounds[part]; i < bounds[part + 1]; ++i) to[starts[digit(from[i])]++] = from[i];
            },
            half < count);
        std::swap(from, to);
    }
    return from;
}

// Sorts marks whose times and rowAndKinds fit in half a word in their own buffer: packed, they fill its
// first half, and its second half is the room the passes need, with its pages already in. A second
// buffer of the full size would have every one of its pages brought in on the first write (half the
// sort's time where memory is virtualised).
void SortPacked(TimelineEntry* marks, std::size_t count, std::uint64_t highestTime) {
    // The buffer as words: mark i is words 2i (time) and 2i + 1 (rowAndKind).
    auto* const words = reinterpret_cast<std::uint64_t*>(marks);
    for (std::size_t i = 0; i < count; ++i) words[i] = words[2 * i] << kHalfWord | words[2 * i + 1];
    const std::uint64_t* const sorted = SortByDigits(words, words + count, count, highestTime,
                                                     [](std::uint64_t packed) { return packed >> kHalfWord; });
    // Each mark is unpacked into words that hold no packed mark still to be read: from the last one
    // down when the sorted ones are in the first half, from the first one up in the second.
    const auto unpack = [&](std::size_t i) {
        const std::uint64_t packed = sorted[i];
        words[2 * i] = packed >> kHalfWord;
        words[2 * i + 1] = packed & kLowHalf;
    };
    if (sorted == words) {
        for (std::size_t i = count; i-- > 0;) unpack(i);
    } else {
        for (std::size_t i = 0; i < count; ++i) unpack(i);
    }
}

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
    std::uint64_t highestRow = 0;
    for (const TimelineEntry* mark = begin; mark != end; ++mark) {
        highest |= mark->time;
        highestRow |= mark->rowAndKind;
    }
    if (highest <= kLowHalf && highestRow <= kLowHalf) return SortPacked(begin, count, highest);
    GrowableBuffer<TimelineEntry> spare;
    spare.Resize(count);
    const TimelineEntry* const sorted =
        SortByDigits(begin, spare.Data(), count, highest, [](const TimelineEntry& mark) { return mark.time; });
    if (sorted != begin) std::copy(sorted, sorted + count, begin);
}

}  // namespace vemox
