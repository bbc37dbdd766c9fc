#pragma once
// Lines of an observation file, formatted into one buffer: a header is its two fields with a TAB
// between, a row is each of its fields followed by TAB, and every line ends in CR LF; an LF inside a
// field is written as CR LF, as a text-mode file would. The writer formats every line it writes through
// this class, so a converter can also format a batch of lines apart (on a thread of its own, say) and
// hand it to the writer whole.

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace vemox {

class ObservationLines {
public:
    void AddHeader(std::string_view first, std::string_view second);
    // The fields as CDorviObservationWriter::WriteRow names them.
    void AddRow(std::string_view time, std::string_view name, std::string_view event, std::string_view media,
                std::string_view note);
    // The same, each field given as pieces written one after another.
    using FieldPieces = std::initializer_list<std::string_view>;
    void AddRowOfPieces(FieldPieces time, FieldPieces name, FieldPieces event, FieldPieces media, FieldPieces note) {
        const std::size_t lineStart = m_size;
        EndLine(lineStart, PutFields({time, name, event, media, note}));
    }
    // A row that `put(at)` writes itself from `at`, each field followed by TAB, and returns where it
    // ended; the line is ended with CR LF. `put` writes at most `most` bytes of the row and may write
    // kBlockRoom bytes of anything past them, so that it can copy its pieces in whole blocks. The caller
    // knows that no field holds an LF (cells of a row that was split at its line ends, digits, texts of
    // its own): the line is not searched for one. The marks of a sectioned export come by the million,
    // and reading back the line just written waits for its stores.
    static constexpr std::size_t kBlockRoom = 32;
    template <class Put>
    void AddRowWrittenBy(std::size_t most, Put&& put) {
        FinishLine(put(Extend(most + kBlockRoom)));
    }

    std::string_view Bytes() const { return {m_bytes.get(), m_size}; }
    bool Empty() const { return m_size == 0; }
    // Forgets the lines, keeping the buffer: formatting allocates nothing once warm.
    void Clear() { m_size = 0; }

private:
    // Room for `count` more bytes at the end, with a chunk to spare for the line-end search.
    char* Extend(std::size_t count) {
        if (m_size + count + kSpare > m_capacity) Grow(m_size + count + kSpare);
        return m_bytes.get() + m_size;
    }
    void Grow(std::size_t needed);
    static constexpr std::size_t kSpare = 64;
    // Copies `text` to `at`: a short text, as most pieces are, without a call, in two overlapping words.
    static char* Put(char* at, std::string_view text) {
        const std::size_t size = text.size();
        const char* from = text.data();
        if (size >= 8 && size <= 16) {
            std::memcpy(at, from, 8);
            std::memcpy(at + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(at, from, 4);
            std::memcpy(at + size - 4, from + size - 4, 4);
        } else if (size > 0 && size < 4) {
            at[0] = from[0];
            at[size / 2] = from[size / 2];
            at[size - 1] = from[size - 1];
        } else if (size > 16) {
            std::memcpy(at, from, size);
        }
        return at + size;
    }
    // The fields of a row, each followed by TAB, at the end of the lines; returns where they end.
    char* PutFields(std::initializer_list<FieldPieces> fields) {
        std::size_t size = fields.size() + 2;  // a TAB after each field, CR LF
        for (const FieldPieces field : fields) {
            for (const std::string_view piece : field) size += piece.size();
        }
        char* at = Extend(size);
        for (const FieldPieces field : fields) {
            for (const std::string_view piece : field) at = Put(at, piece);
            *at++ = '\t';
        }
        return at;
    }
    // Ends the line that starts at `lineStart`, its fields written up to `end`.
    void EndLine(std::size_t lineStart, char* end);
    // Ends the line at hand, written up to `end`, with CR LF.
    void FinishLine(char* end) {
        *end++ = '\r';
        *end++ = '\n';
        m_size = static_cast<std::size_t>(end - m_bytes.get());
    }

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::string m_spare;  // a line whose fields hold an LF, while it is rebuilt
};

}  // namespace vemox
