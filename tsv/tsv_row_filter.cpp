#include "tsv/tsv_row_filter.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <utility>

#include "common/same_text.h"
#include "scan/byte_scan.h"

namespace vemox {

TsvRowFilter::TsvRowFilter(const TsvColumnMap& columns) {
    // The columns whose bytes are compared: the AOI-hit columns and the recording name.
    std::vector<std::size_t> compared;
    for (const TsvColumnMap::AoiColumn& aoi : columns.AoiColumns())
        compared.push_back(static_cast<std::size_t>(aoi.index));
    std::size_t recordingColumns = 0;
    for (const TsvColumnMap::RoleColumn& role : columns.RoleColumns()) {
        const auto column = static_cast<std::size_t>(role.index);
        if (role.role == TsvColumnRole::Recording) {
            compared.push_back(column);
            ++recordingColumns;
        }
        m_lastRoleColumn = std::max(m_lastRoleColumn, column);
    }
    // With two recording-name columns a row's recording changes when they differ from each other, on
    // that row alone: nothing is passed over then.
    m_passesRows = recordingColumns <= 1;
    std::sort(compared.begin(), compared.end());
    compared.erase(std::unique(compared.begin(), compared.end()), compared.end());

    // Adjacent columns make one span: AOI-hit columns stand side by side in exports.
    for (const std::size_t column : compared) {
        if (!m_spans.empty() && m_spans.back().last + 1 == column) {
            m_spans.back().last = column;
        } else {
            m_spans.push_back({column, column});
        }
    }
    for (std::size_t span = 0; span < m_spans.size(); ++span) {
        if (m_spans[span].first > 0) m_finds.push_back({m_spans[span].first, span, Find::Begins});
        m_finds.push_back({m_spans[span].last + 1, span, Find::Ends});
    }
    if (m_lastRoleColumn > 0) m_finds.push_back({m_lastRoleColumn, 0, Find::Holds});
    m_rolesBeforeLastSpan = !m_spans.empty() && m_lastRoleColumn < m_spans.back().first;
    std::stable_sort(m_finds.begin(), m_finds.end(), [](const Find& a, const Find& b) { return a.tab < b.tab; });
}

void TsvRowFilter::Mark(const char* data, std::size_t /*size*/, const BlockTabs& tabs,
                        std::vector<std::uint32_t>& lineEnds) const {
    if (!m_passesRows) return;
    DispatchScan([&](auto scan) { MarkWith<decltype(scan)>(data, tabs, lineEnds); });
}

namespace {

// The row that ends at line end `line`: [begin, end), without the LF and a CR before it.
void RowAt(const char* data, const std::vector<std::uint32_t>& lineEnds, std::size_t line, std::size_t& begin,
           std::size_t& end) {
    begin = (lineEnds[line - 1] & LineFilter::kOffset) + 1;
    end = lineEnds[line];
    if (end > begin && data[end - 1] == '\r') --end;
}

// The tabs among the block's bytes before byte `offset`.
template <class Scan>
std::size_t TabsBefore(const BlockTabs& tabs, std::size_t offset) {
    const std::size_t word = offset / kScanChunk;
    return tabs.before[word] + Scan::Popcount(tabs.masks[word] & ((std::uint64_t{1} << (offset % kScanChunk)) - 1));
}

}  // namespace

template <class Scan>
void TsvRowFilter::MarkWith(const char* data, const BlockTabs& tabs, std::vector<std::uint32_t>& lineEnds) const {
    std::vector<Piece> pieces(2 * m_spans.size());
    Piece* before = pieces.data();
    Piece* now = before + m_spans.size();
    RowBefore row;
    // The first line began in the block before: the rows looked at start after its end.
    for (std::size_t line = 1; line < lineEnds.size(); ++line) {
        if (line > 1 && OfTwo(before)) {
            line = PassRepeatsOfTwo<Scan>(data, tabs, lineEnds, line, before, row);
            if (line == lineEnds.size()) break;
        }
        std::size_t begin = 0;
        std::size_t end = 0;
        RowAt(data, lineEnds, line, begin, end);
        // Most rows repeat the row before where it counts: checking that is cheaper than finding the
        // pieces afresh, and a repeating row holds every role column.
        bool holdsRoles = true;
        bool same = line > 1 && RepeatsPieces<Scan>(data, tabs, begin, end, row.begin, before, now);
        if (!same) {
            holdsRoles = Locate<Scan>(tabs.masks, begin, end, now);
            same = line > 1 && SamePieces(data, before, now);
        }
        if (row.mayPass && holdsRoles) lineEnds[line - 1] |= kPassOver;
        row = {begin, end, same};
        std::swap(before, now);
    }
}

bool TsvRowFilter::OfTwo(const Piece* pieces) const {
    return m_spans.size() == 2 && m_rolesBeforeLastSpan && pieces[0].kind == Piece::EndsAtTab &&
           pieces[1].kind == Piece::EndsAtRowEnd;
}

template <class Scan>
std::size_t TsvRowFilter::PassRepeatsOfTwo(const char* data, const BlockTabs& tabs,
                                           std::vector<std::uint32_t>& lineEnds, std::size_t line, Piece* before,
                                           RowBefore& row) const {
    // The checks of RepeatsPieces in this layout, with where the pieces lie in registers: the first
    // piece at `headAt` from the row's start, the second `tailSize` bytes before its end.
    const std::size_t headAt = before[0].begin - row.begin;
    const std::size_t headSize = before[0].end - before[0].begin;
    const std::size_t tailSize = before[1].end - before[1].begin;
    const std::size_t headFirst = m_spans[0].first;
    const std::size_t tailFirst = m_spans[1].first;
    const std::size_t from = line;
    for (; line < lineEnds.size(); ++line) {
        std::size_t begin = 0;
        std::size_t end = 0;
        RowAt(data, lineEnds, line, begin, end);
        // Both pieces and the tab between them fit in the row: they do not overlap.
        if (headAt + headSize + tailSize + 1 > end - begin) break;
        const std::size_t headFrom = begin + headAt;
        const std::size_t tailFrom = end - tailSize;
        if (data[headFrom + headSize] != '\t' || data[tailFrom - 1] != '\t' ||
            (headFirst > 0 && data[headFrom - 1] != '\t'))
            break;
        if (!SameText(std::string_view(data + headFrom, headSize),
                      std::string_view(data + row.begin + headAt, headSize)) ||
            !SameText(std::string_view(data + tailFrom, tailSize),
                      std::string_view(data + row.end - tailSize, tailSize)))
            break;
        const std::size_t tabsBeforeRow = TabsBefore<Scan>(tabs, begin);
        if (TabsBefore<Scan>(tabs, tailFrom - 1) - tabsBeforeRow != tailFirst - 1 ||
            (headFirst > 0 && TabsBefore<Scan>(tabs, headFrom - 1) - tabsBeforeRow != headFirst - 1))
            break;
        if (row.mayPass) lineEnds[line - 1] |= kPassOver;
        row = {begin, end, true};
    }
    if (line > from) {
        before[0] = {row.begin + headAt, row.begin + headAt + headSize, Piece::EndsAtTab};
        before[1] = {row.end - tailSize, row.end, Piece::EndsAtRowEnd};
    }
    return line;
}

template <class Scan>
bool TsvRowFilter::RepeatsPieces(const char* data, const BlockTabs& tabs, std::size_t begin, std::size_t end,
                                 std::size_t beginBefore, const Piece* before, Piece* now) const {
    // Only where every role column comes before the last span: a row that holds that span's first field
    // then holds every role column too.
    if (!m_rolesBeforeLastSpan) return false;
    const std::size_t tabsBeforeRow = TabsBefore<Scan>(tabs, begin);
    for (std::size_t span = 0; span < m_spans.size(); ++span) {
        const Piece& piece = before[span];
        if (piece.kind == Piece::Absent) return false;
        const std::size_t size = piece.end - piece.begin;
        if (size > end - begin) return false;
        // The piece that ends its row ends this one; any other stands where it stood in its row, and
        // the tab after it must follow (the piece holds the tabs between its fields, so that tab ends
        // its last field).
        const std::size_t from = piece.kind == Piece::EndsAtRowEnd ? end - size : begin + (piece.begin - beginBefore);
        if (piece.kind == Piece::EndsAtTab && (from + size >= end || data[from + size] != '\t')) return false;
        // A span from the first column starts the row (it stood at the start of the row before, and
        // it is not the last span, which comes after the role columns). Any other span's first field
        // follows the row's tab number `first`: a tab right before the piece, with first - 1 tabs
        // before that one in the row. (The byte before the row is its LF, never a tab; and a piece of
        // the row before that ends its row is not empty: a field that would start at the row's end is
        // none, and its piece absent.)
        const std::size_t first = m_spans[span].first;
        if (first > 0 && (data[from - 1] != '\t' || TabsBefore<Scan>(tabs, from - 1) - tabsBeforeRow != first - 1))
            return false;
        if (!SameText(std::string_view(data + from, size), std::string_view(data + piece.begin, size))) return false;
        now[span] = {from, from + size, piece.kind};
    }
    return true;
}

bool TsvRowFilter::SamePieces(const char* data, const Piece* a, const Piece* b) const {
    for (std::size_t span = 0; span < m_spans.size(); ++span) {
        if (a[span].kind != b[span].kind) return false;
        if (a[span].kind != Piece::Absent &&
            !SameText(std::string_view(data + a[span].begin, a[span].end - a[span].begin),
                      std::string_view(data + b[span].begin, b[span].end - b[span].begin)))
            return false;
    }
    return true;
}

template <class Scan>
bool TsvRowFilter::Locate(const std::uint64_t* tabs, std::size_t begin, std::size_t end, Piece* pieces) const {
    // An empty row holds no field at all, not even an empty first one.
    for (std::size_t span = 0; span < m_spans.size(); ++span)
        pieces[span] = {begin, end, begin < end ? Piece::EndsAtRowEnd : Piece::Absent};
    bool holdsRoles = begin < end;
    // The row's tabs, word by word: `mask` holds those of word `word` not yet passed, `passed` counts
    // the row's tabs in the words before. Bits past the row's end belong to the rows after it.
    std::size_t word = begin / kScanChunk;
    std::uint64_t mask = tabs[word] & (~std::uint64_t{0} << (begin % kScanChunk));
    std::size_t passed = 0;
    for (const Find& find : m_finds) {
        std::size_t at = end;
        for (;;) {
            const std::size_t inWord = Scan::Popcount(mask);
            if (find.tab <= passed + inWord) {
                at = word * kScanChunk +
                     static_cast<std::size_t>(std::countr_zero(Scan::DropLowest(mask, find.tab - passed - 1)));
                break;
            }
            if ((word + 1) * kScanChunk >= end) break;
            passed += inWord;
            mask = tabs[++word];
        }
        // A field exists when it starts before the row's end: the tab before it is no later than the
        // row's last byte but one.
        const bool starts = at + 1 < end;
        switch (find.kind) {
            case Find::Begins:
                if (!starts) pieces[find.span].kind = Piece::Absent;
                pieces[find.span].begin = at + 1;
                break;
            case Find::Ends:
                if (at < end) {
                    pieces[find.span].end = at;
                    pieces[find.span].kind = Piece::EndsAtTab;
                }
                break;
            case Find::Holds: holdsRoles = starts; break;
        }
    }
    return holdsRoles;
}

}  // namespace vemox
