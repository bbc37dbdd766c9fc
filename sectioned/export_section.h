#pragma once
// What the reader keeps of a sectioned export: per kind of section, its column-information table, its
// column line and as much of its rows as the conversion needs. Rows are kept as whole lines in one
// contiguous byte store (each followed by LF, which no row can hold), never as one string per row.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sectioned/growable_buffer.h"

namespace vemox {

// A column-information table, as much of it as the conversion uses: which column IDs it describes (a
// later row of an ID describes the same column again), and the unit of "RecordingTimestamp". The IDs
// share one buffer, so a table of millions of columns costs little more than its IDs' bytes.
class ColumnTable {
public:
    void Describe(std::string_view id, std::string_view unit);
    // The columns described, each ID once.
    std::size_t Count() const;
    bool Describes(std::string_view id) const;
    // The unit of the latest row describing "RecordingTimestamp"; empty when none does.
    const std::string& TimestampUnit() const { return m_timestampUnit; }

private:
    std::string_view IdAt(std::uint32_t row) const;
    // Sorts the rows by ID (once per change), counting the distinct IDs.
    void Index() const;

    std::string m_ids;
    std::vector<std::uint64_t> m_ends;  // where each row's ID ends in m_ids
    std::string m_timestampUnit;
    mutable std::vector<std::uint32_t> m_sorted;  // rows in the order of their IDs
    mutable std::size_t m_distinct = 0;
    mutable bool m_indexed = true;
};

// A section's column line: the column IDs in line order, in one buffer.
class ColumnLine {
public:
    static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

    void Clear() {
        m_ids.clear();
        m_ends.clear();
    }
    // The ID of the next column, which may come in pieces: Append adds to it, Add ends it.
    void Append(std::string_view piece) { m_ids.append(piece); }
    void Add() { m_ends.push_back(m_ids.size()); }

    std::size_t Size() const { return m_ends.size(); }
    bool Empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t column) const {
        const std::uint64_t begin = column == 0 ? 0 : m_ends[column - 1];
        return std::string_view(m_ids).substr(begin, m_ends[column] - begin);
    }
    // The position of `id` (the last one when it stands twice, since the later field wins); kNoColumn
    // when the line lacks it.
    std::size_t LastIndexOf(std::string_view id) const {
        for (std::size_t column = Size(); column-- > 0;)
            if ((*this)[column] == id) return column;
        return kNoColumn;
    }

private:
    std::string m_ids;
    std::vector<std::uint64_t> m_ends;
};

// How many row lines a section needs to keep. "[Data]" and "[Media]" rows are never used, so they are
// only counted; of "[Recording]" only the first row is used; every "[Event]" row is.
enum class RowKeeping { CountOnly, FirstOnly, All };

class RowStore {
public:
    struct Row {
        std::string_view text;
        std::uint64_t offset = 0;  // where the row starts in the store; RowAt takes it back
        std::uint64_t line = 0;    // 1-based line number in the source
    };

    // Walks the kept rows in file order.
    class Cursor {
    public:
        explicit Cursor(const RowStore& store) : m_store(store) {}
        bool Next(Row& row);

    private:
        const RowStore& m_store;
        std::uint64_t m_offset = 0;
        std::size_t m_nextRun = 0;  // the run that begins next
        std::uint64_t m_line = 0;
    };

    explicit RowStore(RowKeeping keeping) : m_keeping(keeping) {}

    // Every row handed out is followed by at least this many readable bytes (its LF and the rows after
    // it, then zero bytes after the last), so that it can be scanned in whole 64-byte chunks.
    static constexpr std::size_t kReadablePastRow = 64;

    void Append(std::string_view row, std::uint64_t lineNumber) {
        if (KeepsNext()) {
            const std::uint64_t start = Bytes();
            AppendPart(row);
            FinishRow(start, lineNumber);
        } else {
            ++m_count;
        }
    }
    // A row that comes in parts: when KeepsNext, its parts go in with AppendPart from the offset where it
    // starts (Bytes() before its first part), then FinishRow keeps it or DropRow takes it back out.
    bool KeepsNext() const {
        return m_keeping == RowKeeping::All || (m_keeping == RowKeeping::FirstOnly && m_count == 0);
    }
    void AppendPart(std::string_view part) { m_bytes.Append(part.data(), part.size()); }
    void FinishRow(std::uint64_t start, std::uint64_t lineNumber) {
        if (m_runs.empty() || lineNumber != m_nextLine) m_runs.push_back(Run{start, lineNumber});
        m_nextLine = lineNumber + 1;
        m_bytes.PushBack('\n');
        if (m_bytes.Size() + kReadablePastRow > m_zeroedTo) ZeroAhead();
        ++m_count;
    }
    void DropRow(std::uint64_t start) {
        m_bytes.Resize(start);
        ZeroAhead();
    }
    // A row that is not kept.
    void CountRow() { ++m_count; }
    // Rows that are only counted: `count` of them, without their text.
    bool OnlyCounts() const { return m_keeping == RowKeeping::CountOnly; }
    void Count(std::uint64_t count) { m_count += count; }
    // Rows appended, kept or not.
    std::uint64_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    Cursor Rows() const { return Cursor(*this); }
    // The bytes the kept rows take, each with its LF.
    std::uint64_t Bytes() const { return m_bytes.Size(); }
    // The bytes the store holds room for before it grows (and may move).
    std::uint64_t Capacity() const { return m_bytes.Capacity(); }
    // The kept row that starts at `offset`.
    std::string_view RowAt(std::uint64_t offset) const;
    // The bytes of the kept row that starts at `offset`: the row, its LF, then at least kReadablePastRow
    // readable bytes.
    const char* RowBytes(std::uint64_t offset) const { return m_bytes.Data() + offset; }

private:
    // Rows from consecutive source lines form a run, so that one line number per run suffices.
    struct Run {
        std::uint64_t firstOffset;
        std::uint64_t firstLine;
    };

    // The bytes past the last row are zeroed a page at a time rather than after every row: those up to
    // m_zeroedTo are zero.
    static constexpr std::size_t kZeroedAhead = 4096;
    void ZeroAhead() {
        m_bytes.ZeroTail(kZeroedAhead);
        m_zeroedTo = m_bytes.Size() + kZeroedAhead;
    }

    RowKeeping m_keeping;
    std::uint64_t m_count = 0;
    std::uint64_t m_zeroedTo = 0;
    std::uint64_t m_nextLine = 0;  // the line that continues the current run
    GrowableBuffer<char> m_bytes;
    std::vector<Run> m_runs;
};

// What the reader keeps of one kind of section.
struct ExportSection {
    // `name` is the kind ("Event"): its rows come under "[Event]", its table under "[EventColumnInfo]".
    ExportSection(std::string_view name, RowKeeping keeping)
        : rowsTag(std::string("[").append(name).append("]")),
          infoTag(std::string("[").append(name).append("ColumnInfo]")),
          rows(keeping) {}

    const std::string rowsTag;
    const std::string infoTag;

    ColumnTable columnInfos;  // the column-information table
    ColumnLine columnIds;     // the column line, in line order
    RowStore rows;            // in file order, unsplit
};

}  // namespace vemox
