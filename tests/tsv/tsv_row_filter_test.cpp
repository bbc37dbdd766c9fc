// The rows that the tab-separated converter passes over unread, as the reading side marks them, against
// the filter's rule put plainly with whole-row splits: a row is passed over when its recording name and
// AOI-hit cells are those of the row before (each run of adjacent such columns compared as one piece,
// with how the row ends it) and the row after it holds every role column.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reading/byte_source.h"
#include "tsv/tsv_column_map.h"
#include "tsv/tsv_row_filter.h"

namespace vemox::test {
namespace {

std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    if (row.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = row.find('\t', start);
        fields.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// A field that starts before the row's end: an empty last field after a tab is none.
bool Starts(const std::vector<std::string>& fields, std::size_t column) {
    if (column == 0) return !fields.empty();
    return fields.size() > column && !(column + 1 == fields.size() && fields[column].empty());
}

struct Piece {
    int kind;  // 0 absent, 1 ends at a tab, 2 ends the row
    std::string bytes;
    bool operator==(const Piece& other) const { return kind == other.kind && (kind == 0 || bytes == other.bytes); }
};

struct Span {
    std::size_t first;
    std::size_t last;
};

std::vector<Piece> Pieces(const std::string& row, const std::vector<Span>& spans) {
    const std::vector<std::string> fields = Fields(row);
    std::vector<Piece> pieces;
    for (const Span& span : spans) {
        Piece piece{0, ""};
        if (Starts(fields, span.first)) {
            piece.kind = fields.size() > span.last + 1 ? 1 : 2;
            for (std::size_t column = span.first; column <= span.last && column < fields.size(); ++column)
                piece.bytes += (column > span.first ? "\t" : "") + fields[column];
        }
        pieces.push_back(piece);
    }
    return pieces;
}

struct Layout {
    std::size_t columns;
    std::vector<std::size_t> aois;
    std::vector<std::size_t> recordings;
    std::vector<std::size_t> otherRoles;
};

Layout RandomLayout(std::mt19937& random) {
    Layout layout;
    layout.columns = 1 + random() % 10;
    std::vector<std::size_t> order(layout.columns);
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::shuffle(order.begin(), order.end(), random);
    // As in exports, the AOI-hit columns mostly come last, side by side.
    std::size_t next = 0;
    if (random() % 3 != 0) {
        const std::size_t aois = 1 + random() % layout.columns;
        for (std::size_t k = layout.columns - aois; k < layout.columns; ++k) layout.aois.push_back(k);
        order.erase(
            std::remove_if(order.begin(), order.end(), [&](std::size_t k) { return k >= layout.columns - aois; }),
            order.end());
    } else {
        for (; next < order.size() && random() % 3 != 0; ++next) layout.aois.push_back(order[next]);
    }
    for (int count = random() % 3; count > 0 && next < order.size(); --count)
        layout.recordings.push_back(order[next++]);
    for (int count = random() % 4; count > 0 && next < order.size(); --count)
        layout.otherRoles.push_back(order[next++]);
    std::sort(layout.aois.begin(), layout.aois.end());
    return layout;
}

std::string RandomValue(std::mt19937& random) {
    static const char* const kValues[] = {"", "0", "1", "1", "11", "x", "12", "Rec 7", "\t", "1\t0", " "};
    return kValues[random() % (sizeof kValues / sizeof kValues[0])];
}

// Rows that mostly repeat the one before in the compared columns while the others change width, with
// now and then a changed value, a missing or extra field, an empty row or a CR before the LF.
std::vector<std::string> RandomRows(std::mt19937& random, const Layout& layout, std::size_t count) {
    std::vector<std::string> values(layout.columns);
    for (std::string& value : values) value = RandomValue(random);
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < count; ++r) {
        for (std::size_t k = 0; k < layout.columns; ++k) {
            const bool compared = std::count(layout.aois.begin(), layout.aois.end(), k) != 0 ||
                                  std::count(layout.recordings.begin(), layout.recordings.end(), k) != 0;
            if (!compared) values[k] = std::string(random() % 4, 'a' + static_cast<char>(random() % 3));
            else if (random() % 12 == 0) values[k] = RandomValue(random);
        }
        std::size_t fields = layout.columns;
        if (random() % 15 == 0) fields = random() % (layout.columns + 1);
        std::string row;
        for (std::size_t k = 0; k < fields; ++k) row += (k > 0 ? "\t" : "") + values[k];
        if (random() % 20 == 0) row += "\t" + RandomValue(random);
        if (random() % 40 == 0) row.clear();
        rows.push_back(row);
    }
    return rows;
}

// Converts `rows` (one block, after the end of a row that began before it) with the filter of `layout`
// and checks every row's mark against the plain rule.
::testing::AssertionResult MarksAsThePlainRule(const Layout& layout, const std::vector<std::string>& rows, bool crlf,
                                               bool rowAfter) {
    TsvColumnMap columns;
    for (const std::size_t k : layout.aois) columns.AddAoiColumn(static_cast<std::int32_t>(k), "A" + std::to_string(k));
    std::vector<std::pair<std::size_t, TsvColumnRole>> roles;
    for (const std::size_t k : layout.recordings) roles.emplace_back(k, TsvColumnRole::Recording);
    for (const std::size_t k : layout.otherRoles) roles.emplace_back(k, TsvColumnRole::Timestamp);
    std::sort(roles.begin(), roles.end());
    for (const auto& [k, role] : roles) columns.AddRoleColumn(static_cast<std::int32_t>(k), role);
    const TsvRowFilter filter(columns);

    // The plain rule's spans: the compared columns, adjacent ones as one.
    std::vector<std::size_t> compared = layout.aois;
    compared.insert(compared.end(), layout.recordings.begin(), layout.recordings.end());
    std::sort(compared.begin(), compared.end());
    std::vector<Span> spans;
    for (const std::size_t k : compared) {
        if (!spans.empty() && spans.back().last + 1 == k) spans.back().last = k;
        else spans.push_back({k, k});
    }
    std::size_t lastRole = 0;
    for (const auto& role : roles) lastRole = std::max(lastRole, role.first);

    std::string block = "end of a row that began before";
    for (const std::string& row : rows) block += (crlf ? "\r\n" : "\n") + row;
    block += crlf ? "\r\n" : "\n";
    if (rowAfter) block += "the start of a row that ends after";
    std::vector<std::uint32_t> lineEnds;
    if (!IndexLineEnds(block.data(), block.size(), &filter, lineEnds) || lineEnds.size() != rows.size() + 1)
        return ::testing::AssertionFailure() << "not indexed:\n" << block;

    // Row r of `rows` ends at line end r + 1; the row before the first is not looked at.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        bool expected = false;
        if (layout.recordings.size() <= 1 && r >= 1 && r + 1 < rows.size()) {
            const std::vector<std::string> after = Fields(rows[r + 1]);
            const bool holds = lastRole == 0 ? !after.empty() : Starts(after, lastRole);
            expected = holds && Pieces(rows[r - 1], spans) == Pieces(rows[r], spans);
        }
        const bool marked = (lineEnds[r + 1] & LineFilter::kPassOver) != 0;
        if (marked != expected)
            return ::testing::AssertionFailure() << "row " << r << (marked ? " marked" : " not marked") << ":\n"
                                                 << block;
    }
    return ::testing::AssertionSuccess();
}

TEST(TsvRowFilterTest, MarksTheRowsThatThePlainRuleSays) {
    std::mt19937 random(19);
    for (int round = 0; round < 1500; ++round) {
        const Layout layout = RandomLayout(random);
        const std::vector<std::string> rows = RandomRows(random, layout, 2 + random() % 60);
        const bool crlf = random() % 2 == 0;
        ASSERT_TRUE(MarksAsThePlainRule(layout, rows, crlf, random() % 2 == 0)) << "round " << round;
    }
}

// The usual layout (the recording name after other columns, the AOI-hit columns last), with rows whose
// compared bytes stand where those of the row before stood, from the row's start or from its end, but in
// other columns: such a row changes the recording or the hits.
TEST(TsvRowFilterTest, ComparesColumnsNotPlaces) {
    const Layout layout{6, {4, 5}, {2}, {0}};
    const std::string row = "ab\t\tR1\tx\t1\t0";
    const std::vector<std::vector<std::string>> cases = {
        {row, row, "abc\tR1\t\t\t1\t0", row, row, row},    // the name in column 1, column 2 empty
        {row, row, "ab\t\tR1\t\tx\t1\t0", row, row, row},  // the hits in columns 5 and 6
        {row, row, "ab\t\tR1\tx\t1\t0\t", row, row, row},  // an empty field after the hits
        {row, row, "a\tb\tR1\tyz\t1\t0", row, row, row},   // the same columns in other widths
    };
    for (const auto& rows : cases) {
        for (const bool crlf : {false, true}) EXPECT_TRUE(MarksAsThePlainRule(layout, rows, crlf, true));
    }
}

}  // namespace
}  // namespace vemox::test
