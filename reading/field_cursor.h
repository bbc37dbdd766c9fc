#pragma once
// Walks the tab-separated fields of one line from left to right. Tabs are found 64 bytes at a time by
// the kernel `Scan` (see conversion/byte_scan.h), and fields that are skipped are counted by their tabs
// without being looked at, so a row costs little more than reading it up to the last column that
// matters.
//
// Field k starts after the k-th tab and exists only when it starts before the end of the line: an
// empty line has no field, an empty field between two tabs is a field, and a tab at the very end of a
// line adds no field.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/byte_scan.h"

namespace vemox {

template <class Scan>
class BasicFieldCursor {
public:
    explicit BasicFieldCursor(std::string_view line) : m_data(line.data()), m_size(line.size()) { LoadChunk(); }

    // Moves forward to field `index`, which must not lie before the current one. False when the line
    // has no such field.
    bool MoveTo(std::size_t index) {
        if (index != m_index) {
            std::size_t tabs = index - m_index;
            if (m_end != kUnknown) {
                // The current field's end is known: the next field starts right after it.
                m_start = m_end + 1;
                --tabs;
            }
            if (tabs > 0) m_start = (tabs == 1 ? NextTab() : TakeTabs(tabs)) + 1;
            m_index = index;
            m_end = kUnknown;
        }
        return m_start < m_size;
    }

    // The most fields that TakeShortFields takes at once: one-byte fields and their tabs fill one mask.
    static constexpr std::size_t kMostShortFields = kScanChunk / 2;

    // Takes `count` (1 to kMostShortFields) fields from the current one on at once, when each of them
    // exists and is empty or one byte long, in any mix: bit i of `ones` is then set where the i-th of
    // them is "1", and the cursor stands on the last of them. Otherwise false, with the cursor left as
    // it was. Adjacent AOI-hit columns ("0", "1", or empty where the media shown holds no such AOI)
    // are read so from one tab mask, without walking from field to field.
    bool TakeShortFields(std::size_t count, std::uint64_t& ones) {
        if (m_start >= m_size) return false;
        const std::size_t left = m_size - m_start;
        // Where fields end: at their tabs, and the line's last field at the line end, a bit of its own
        // when the line ends within the mask.
        std::uint64_t ends = ByteMaskAt<Scan>(m_data, m_size, m_start, '\t');
        if (left < kScanChunk) ends |= std::uint64_t{1} << left;
        if (Scan::Popcount(ends) < count) return false;
        const auto last = static_cast<std::size_t>(std::countr_zero(Scan::DropLowest(ends, count - 1)));
        // The fields' bytes: none may be followed by another byte of its field.
        const std::uint64_t bytes = ~ends & ((std::uint64_t{1} << last) - 1);
        if (((bytes << 1) & ~ends) != 0) return false;
        // The last field is empty when an end comes right before its own; a field that would start at
        // the line end (after a tab that ends the line) does not exist.
        const std::size_t lastStart = last == 0 || ((ends >> (last - 1)) & 1) != 0 ? last : last - 1;
        if (lastStart >= left) return false;
        // A "1" is a field's one byte: its field is the number of ends before it.
        ones = 0;
        const std::uint64_t oneBytes = ByteMaskAt<Scan>(m_data, m_size, m_start, '1') & bytes;
        for (std::uint64_t bits = oneBytes; bits != 0; bits &= bits - 1) {
            const std::uint64_t before = (bits & (~bits + 1)) - 1;
            ones |= std::uint64_t{1} << Scan::Popcount(ends & before);
        }
        m_index += count - 1;
        m_end = m_start + last;
        m_start += lastStart;
        // The tabs still to take are those after the last field's end.
        m_chunk = m_end < m_size ? m_end + 1 : m_size;
        LoadChunk();
        return true;
    }

    // The current field, once MoveTo has returned true for it.
    std::string_view Field() {
        if (m_end == kUnknown) m_end = NextTab();
        return std::string_view(m_data + m_start, m_end - m_start);
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    static constexpr std::size_t kCountOnlyAbove = 16;

    // The next tab, as TakeTabs(1); short enough to be inlined where the walk goes from field to field.
    std::size_t NextTab() { return m_mask != 0 ? TakeLowestTab() : TakeTabs(1); }

    // Takes `count` (at least 1) further tabs and returns the offset of the last one taken, or the line
    // length when the line has fewer.
    std::size_t TakeTabs(std::size_t count) {
        for (;;) {
            if (m_mask != 0) {
                if (count == 1) return TakeLowestTab();
                const std::size_t inChunk = Scan::Popcount(m_mask);
                if (count <= inChunk) {
                    m_mask = Scan::DropLowest(m_mask, count - 1);
                    return TakeLowestTab();
                }
                count -= inChunk;
            }
            // On a long way to the next field, whole chunks with fewer tabs than are still to take are
            // only counted, which costs about half of building their mask and counting its bits.
            while (count > kCountOnlyAbove && m_size - m_chunk >= 2 * kScanChunk) {
                const std::size_t tabs = Scan::CountTabs(m_data + m_chunk + kScanChunk);
                if (tabs >= count) break;
                count -= tabs;
                m_chunk += kScanChunk;
            }
            if (m_size - m_chunk <= kScanChunk) {
                m_chunk = m_size;
                m_mask = 0;
                return m_size;
            }
            m_chunk += kScanChunk;
            LoadChunk();
        }
    }

    std::size_t TakeLowestTab() {
        const std::size_t offset = m_chunk + static_cast<std::size_t>(std::countr_zero(m_mask));
        m_mask &= m_mask - 1;
        return offset;
    }

    void LoadChunk() { m_mask = ByteMaskAt<Scan>(m_data, m_size, m_chunk, '\t'); }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_chunk = 0;  // offset of the chunk whose tabs not yet taken are in m_mask
    std::uint64_t m_mask = 0;
    std::size_t m_index = 0;       // the current field
    std::size_t m_start = 0;       // where it starts
    std::size_t m_end = kUnknown;  // where it ends (its tab or the line end), once found
};

// For lines read once, where no choice of kernel pays (a header line).
using FieldCursor = BasicFieldCursor<BaselineScan>;

// Every tab-separated field of `line`, into `fields` (emptied first): none for an empty line, otherwise
// one more than the line has tabs (a tab at the very end adds an empty last field here, as the
// sectioned format counts it). `readable`: how many bytes at line.data() may be read (at least the
// line's own), which spares copying a short line's bytes before scanning them.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields, std::size_t readable = 0);

}  // namespace vemox
