#include "reading/byte_source.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "scan/byte_scan.h"

namespace vemox {

namespace {

// The line ends among `size` bytes, 64 at a time: a line end is followed by white space where the
// LF mask meets the space mask moved down by one byte.
template <class Scan>
LineCount CountLineEndsWith(const char* data, std::size_t size) {
    LineCount count;
    count.counted = true;
    std::size_t lastLineEnd = 0;
    for (std::size_t chunk = 0; chunk < size; chunk += kScanChunk) {
        const std::size_t left = size - chunk;
        const char* bytes = data + chunk;
        char tail[kScanChunk];
        if (left < kScanChunk) {
            // Zero bytes after the end are neither LF nor space.
            std::memcpy(tail, bytes, left);
            std::memset(tail + left, 0, kScanChunk - left);
            bytes = tail;
        }
        const std::uint64_t lineEnds = Scan::Mask(bytes, '\n');
        if (lineEnds == 0) continue;
        // The byte after the chunk, when the block has it.
        const std::uint64_t nextIsSpace = left > kScanChunk && IsCWhiteSpace(bytes[kScanChunk]);
        const std::uint64_t followedBySpace = lineEnds & ((Scan::SpaceMask(bytes) >> 1) | nextIsSpace << 63);
        if (followedBySpace != 0) {
            // Counted up to and including the first line end that a blank line may follow.
            const std::uint64_t upTo = followedBySpace & (~followedBySpace + 1);
            count.lineEnds += Scan::Popcount(lineEnds & (upTo | (upTo - 1)));
            return count;
        }
        count.lineEnds += Scan::Popcount(lineEnds);
        lastLineEnd = chunk + (kScanChunk - 1 - static_cast<std::size_t>(std::countl_zero(lineEnds)));
    }
    count.lineMayBeBlank = false;
    count.afterLastLineEnd = count.lineEnds > 0 ? lastLineEnd + 1 : 0;
    return count;
}

// The pass of IndexLineEnds, with the tab masks and their running totals when `kTabs`. The outputs are
// reached through locals, so that the loop keeps them in registers. The line ends are written through a
// pointer into `lineEnds`, which is kept at least a chunk's worth of entries ahead of them: one check
// per chunk rather than one per line end.
template <class Scan, bool kTabs>
bool IndexWith(const char* data, std::size_t size, std::uint64_t* tabs, std::uint32_t* tabsBefore,
               std::vector<std::uint32_t>& lineEnds) {
    constexpr std::size_t kMostEntries = kMostIndexedLineEnds + kScanChunk;
    // Grown by doubling as the line ends come, so that what is set before being written stays in
    // proportion to them (an index handed back keeps its capacity: it grows again without moving).
    lineEnds.resize(std::size_t{1024});
    std::uint32_t* out = lineEnds.data();
    std::size_t count = 0;
    std::uint32_t tabsSoFar = 0;
    std::size_t word = 0;
    for (std::size_t chunk = 0; chunk < size; chunk += kScanChunk, ++word) {
        if constexpr (kTabs) {
            const std::uint64_t mask = ByteMaskAt<Scan>(data, size, chunk, '\t');
            tabs[word] = mask;
            tabsBefore[word] = tabsSoFar;
            tabsSoFar += static_cast<std::uint32_t>(Scan::Popcount(mask));
        }
        std::uint64_t ends = ByteMaskAt<Scan>(data, size, chunk, '\n');
        if (ends == 0) continue;
        if (lineEnds.size() - count < kScanChunk) {
            if (lineEnds.size() == kMostEntries) break;  // more line ends than an index holds: count > the most
            lineEnds.resize(std::min(2 * lineEnds.size(), kMostEntries));
            out = lineEnds.data();
        }
        for (; ends != 0; ends &= ends - 1)
            out[count++] = static_cast<std::uint32_t>(chunk + static_cast<std::size_t>(std::countr_zero(ends)));
    }
    if constexpr (kTabs) tabsBefore[word] = tabsSoFar;
    lineEnds.resize(count);
    return count <= kMostIndexedLineEnds;
}

}  // namespace

bool IndexLineEnds(const char* data, std::size_t size, const LineFilter* filter, std::vector<std::uint32_t>& lineEnds) {
    lineEnds.clear();
    if (size > LineFilter::kOffset) return false;  // offsets that its entries cannot hold
    // A filter looks for fields: the tab masks are made in the same pass, while the chunk is at hand.
    const std::size_t words = filter != nullptr ? (size + kScanChunk - 1) / kScanChunk + 1 : 0;
    // Kept by each thread from block to block: neither allocated nor cleared per block, since the pass
    // writes every word but the last, which holds no tab. A block larger than a source's gets masks of
    // its own, so that no thread keeps more than a source block's.
    constexpr std::size_t kKeptWords = kSourceBlockSize / kScanChunk + 1;
    thread_local std::vector<std::uint64_t> keptTabs;
    thread_local std::vector<std::uint32_t> keptTabsBefore;
    std::vector<std::uint64_t> ownTabs;
    std::vector<std::uint32_t> ownTabsBefore;
    const bool kept = words <= kKeptWords;
    std::vector<std::uint64_t>& tabs = kept ? keptTabs : ownTabs;
    std::vector<std::uint32_t>& tabsBefore = kept ? keptTabsBefore : ownTabsBefore;
    if (tabs.size() < words) {
        tabs.resize(words);
        tabsBefore.resize(words);
    }
    if (words > 0) tabs[words - 1] = 0;
    const bool indexed = DispatchScan([&](auto scan) {
        using Scan = decltype(scan);
        return filter != nullptr ? IndexWith<Scan, true>(data, size, tabs.data(), tabsBefore.data(), lineEnds)
                                 : IndexWith<Scan, false>(data, size, nullptr, nullptr, lineEnds);
    });
    if (!indexed) {
        lineEnds.clear();
        return false;
    }
    if (filter != nullptr) filter->Mark(data, size, BlockTabs{tabs.data(), tabsBefore.data()}, lineEnds);
    return true;
}

LineCount CountLineEnds(const char* data, std::size_t size) {
    return DispatchScan([&](auto scan) { return CountLineEndsWith<decltype(scan)>(data, size); });
}

bool MemorySource::Take(SourceBlock& block) {
    if (m_offset >= m_bytes.size()) return false;
    const std::size_t size = std::min(m_blockSize, m_bytes.size() - m_offset);
    block.data = m_bytes.data() + m_offset;
    block.size = size;
    block.storage.reset();
    block.room = 0;
    block.lines = m_countLines ? CountLineEnds(block.data, size) : LineCount{};
    block.indexed = m_filter != nullptr && IndexLineEnds(block.data, size, m_filter.get(), block.lineEnds);
    m_offset += size;
    return true;
}

}  // namespace vemox
