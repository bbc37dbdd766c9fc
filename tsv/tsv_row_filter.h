#pragma once
// Finds the rows that would change nothing: rows whose recording name and AOI-hit cells are, byte for
// byte, those of the row before (the same fields present, the same bytes in them). On such a row the row
// scan finds no new recording and no change of any AOI, so it need not read it; hits come in runs of
// many samples, so most rows are such rows. Finding them costs a few tab masks per row, on whichever
// core read the block, while its bytes are in that core's cache.
//
// The other values such a row holds (its timestamp, its media) are used only when something changes,
// which happens on a row that is read, and a value is the one of the latest row that held it: so the
// row read next must hold its own. A row is therefore passed over only when the row after it holds
// every role column.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reading/line_filter.h"
#include "tsv/tsv_column_map.h"

namespace vemox {

class TsvRowFilter final : public LineFilter {
public:
    explicit TsvRowFilter(const TsvColumnMap& columns);

    void Mark(const char* data, std::size_t size, const BlockTabs& tabs,
              std::vector<std::uint32_t>& lineEnds) const override;

private:
    // Columns first to last, compared as one piece of the row: from the start of the first one to the
    // end of the last one (tabs between them included).
    struct Span {
        std::size_t first;
        std::size_t last;
    };
    // Where a span lies in a row: bytes [begin, end) of the block, and how the row holds it.
    struct Piece {
        enum Kind : std::uint8_t {
            EndsAtTab,     // its last field ends at a tab
            EndsAtRowEnd,  // the row ends within it or right after it
            Absent,        // the row ends before it
        };
        std::size_t begin;
        std::size_t end;
        Kind kind;
    };
    // A tab to find in each row, in the order of the row: the nth tab starts field n (n >= 1).
    struct Find {
        enum Kind : std::uint8_t {
            Begins,  // of the span's first field
            Ends,    // of its last field (the field after it starts there)
            Holds,   // of the last role column: a row without that field lacks a role value
        };
        std::size_t tab;
        std::size_t span;
        Kind kind;
    };

    // The row looked at last.
    struct RowBefore {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool mayPass = false;  // it may be passed over, if the next row holds every role column
    };

    template <class Scan>
    void MarkWith(const char* data, const BlockTabs& tabs, std::vector<std::uint32_t>& lineEnds) const;
    // The usual layout: two spans (the recording name and the AOI-hit columns), the first ending at a
    // tab, the second ending the row. Rows in it are checked in a loop of their own.
    bool OfTwo(const Piece* pieces) const;
    // Marks the rows from `line` on while they repeat `row` (whose pieces, in the layout of two, are
    // `before`) and each the one before; returns the first that does not (or the number of lines), with
    // `row` and `before` the last one that did.
    template <class Scan>
    std::size_t PassRepeatsOfTwo(const char* data, const BlockTabs& tabs, std::vector<std::uint32_t>& lineEnds,
                                 std::size_t line, Piece* before, RowBefore& row) const;
    // Whether the row [begin, end) holds the pieces of the row before, where that row had them: at the
    // same distance from the row's start, the last one from its end. True, with `now` filled as Locate
    // would fill it, only when it is so; false says nothing (Locate then finds the pieces).
    template <class Scan>
    bool RepeatsPieces(const char* data, const BlockTabs& tabs, std::size_t begin, std::size_t end,
                       std::size_t beginBefore, const Piece* before, Piece* now) const;
    // Finds the spans of the row [begin, end) into `pieces`; true when the row holds every role column.
    template <class Scan>
    bool Locate(const std::uint64_t* tabs, std::size_t begin, std::size_t end, Piece* pieces) const;
    bool SamePieces(const char* data, const Piece* a, const Piece* b) const;

    std::vector<Span> m_spans;
    std::vector<Find> m_finds;
    std::size_t m_lastRoleColumn = 0;
    bool m_passesRows = true;
    // A row that holds the last span's first column holds every role column (see RepeatsPieces).
    bool m_rolesBeforeLastSpan = false;
};

}  // namespace vemox
