#pragma once
// Lines of an observation file, formatted into one buffer: a header is its two fields with a TAB
// between, a row is each of its fields followed by TAB, and every line ends in CR LF; an LF inside a
// field is written as CR LF, as a text-mode file would. The writer formats every line it writes through
// this class, so a converter can also format a batch of lines apart (on a thread of its own, say) and
// hand it to the writer whole.

#include <cstddef>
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
    // The same, each field given as pieces written one after another: a mark of a sectioned export
    // composes its name and note from several cells, which are then copied once, into the line.
    using FieldPieces = std::initializer_list<std::string_view>;
    void AddRowOfPieces(FieldPieces time, FieldPieces name, FieldPieces event, FieldPieces media, FieldPieces note);

    std::string_view Bytes() const { return {m_bytes.get(), m_size}; }
    bool Empty() const { return m_size == 0; }
    // Forgets the lines, keeping the buffer: formatting allocates nothing once warm.
    void Clear() { m_size = 0; }

private:
    // Room for `count` more bytes at the end, with a chunk to spare for the line-end search.
    char* Extend(std::size_t count);
    static char* Put(char* at, std::string_view text);
    // Ends the line that starts at `lineStart`, its fields written up to `end`.
    void EndLine(std::size_t lineStart, char* end);

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::string m_spare;  // a line whose fields hold an LF, while it is rebuilt
};

}  // namespace vemox
