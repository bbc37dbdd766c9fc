#pragma once
// Lines that a converter may pass over unread, found in a block while its bytes are at hand on the core
// that read it. A converter whose rows mostly repeat what the row before said finds them there, on
// either core, so that the converting side reads only the rows that tell something.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vemox {

// A block's tabs: bit i of masks[w] is set where byte 64 w + i is a tab, and before[w] counts the tabs
// in the words before word w. Both hold one word more than the bytes need, with no tab in it, so that
// the tabs before any offset up to the block's size take two loads, whatever the distance.
struct BlockTabs {
    const std::uint64_t* masks = nullptr;
    const std::uint32_t* before = nullptr;
};

class LineFilter {
public:
    // Set in the index entry of a line end: the line that it ends may be passed over.
    static constexpr std::uint32_t kPassOver = std::uint32_t{1} << 31;
    // What is left of an index entry without the mark: the LF's offset.
    static constexpr std::uint32_t kOffset = kPassOver - 1;

    LineFilter() = default;
    virtual ~LineFilter() = default;
    LineFilter(const LineFilter&) = delete;
    LineFilter& operator=(const LineFilter&) = delete;

    // Marks in `lineEnds` (the offsets of the LFs among the `size` bytes at `data`, in order) the lines
    // that may be passed over, with the block's `tabs`. A line that begins in the block before (the first
    // one) is never marked. Called on whichever thread read the block, on two at once: it keeps no state.
    virtual void Mark(const char* data, std::size_t size, const BlockTabs& tabs,
                      std::vector<std::uint32_t>& lineEnds) const = 0;
};

}  // namespace vemox
