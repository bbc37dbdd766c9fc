/*
 * Reads one observation file's bytes and appends its rows to a table shared by all the files of a
 * conversion. Each row pushes its time and file index, and adds its four texts to TextColumns that
 * store each distinct text once and give every row the index of its text. The file's own record is
 * pushed only after its rows, so it must be added while no other file is being added.
 */
#include "python/observation_table.h"

#include <array>
#include <charconv>
#include <limits>

namespace vemox {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The header's line end and the opening row after it. Searched for as a whole, since a header field may
// hold an LF, which the writer writes as CR LF.
constexpr std::string_view kOpening = "\r\n0\t\t\t\t\t\r\n";
constexpr std::size_t kRowFields = 5;

bool Fail(std::string& problem, std::string_view name, std::size_t line, std::string_view why) {
    problem = std::string(name) + ", line " + std::to_string(line) + ": " + std::string(why);
    return false;
}

}  // namespace

void TextColumn::Add(std::string_view text) {
    // A negative m_lastCode marks the first row; a text equal to the row before reuses its code
    // without a hash lookup. For example, "A", "A", "B", "A" gives codes 0, 0, 1, 0 and texts A,
    // B.
    if (m_lastCode < 0 || text != m_lastText) {
        const auto [entry, added] = m_index.try_emplace(text, static_cast<std::int32_t>(m_texts.size()));
        if (added) m_texts.push_back(text);
        m_lastText = text;
        m_lastCode = entry->second;
    }
    m_codes.push_back(m_lastCode);
}

bool AddObservationFile(std::string_view name, std::string_view bytes, ObservationTable& table, std::string& problem) {
    // The table's row count before this file's rows, so the file's rows are firstRow up to
    // firstRow + rowCount.
    ObservationFile file{name, {}, {}, table.time.size(), 0};
    // A file that was created and never written to (nothing else was left to write) has no rows.
    if (bytes.empty()) {
        table.files.push_back(file);
        return true;
    }
    const std::size_t opening = bytes.find(kOpening);
    if (opening == std::string_view::npos) return Fail(problem, name, 1, "no header line and opening row");
    const std::string_view header = bytes.substr(0, opening);
    const std::size_t tab = header.find('\t');
    if (tab == std::string_view::npos) return Fail(problem, name, 1, "the header line has no TAB");
    file.date = header.substr(0, tab);
    file.startTime = header.substr(tab + 1);

    const auto fileIndex = static_cast<std::int32_t>(table.files.size());
    std::size_t line = 3;
    std::array<std::string_view, kRowFields> fields;
    // One row per pass; the loop ends only when a row's CR LF finishes exactly at the end of the
    // bytes.
    for (std::size_t at = opening + kOpening.size(); at < bytes.size(); ++line) {
        for (std::string_view& field : fields) {
            const std::size_t end = bytes.find('\t', at);
            if (end == std::string_view::npos) return Fail(problem, name, line, "a row with fewer than 5 fields");
            field = bytes.substr(at, end - at);
            at = end + 1;
        }
        // Fewer than two bytes left also fails here, as a row cut off after its last TAB.
        if (bytes.substr(at, kLineEnd.size()) != kLineEnd) {
            return Fail(problem, name, line, "a row that goes on after its 5 fields");
        }
        at += kLineEnd.size();

        std::int64_t time = 0;
        const std::string_view text = fields[0];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), time);
        // The whole field must be the number: "12a" stops before 'a' and fails, while "-5" passes.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            return Fail(problem, name, line,
                        "the time \"" + std::string(text) + "\" is no whole number between " +
                            std::to_string(std::numeric_limits<std::int64_t>::min()) + " and " +
                            std::to_string(std::numeric_limits<std::int64_t>::max()));
        }
        table.time.push_back(time);
        table.file.push_back(fileIndex);
        table.event.Add(fields[1]);
        table.action.Add(fields[2]);
        table.media.Add(fields[3]);
        table.note.Add(fields[4]);
        ++file.rowCount;
    }
    // Its index equals fileIndex, since no file was pushed while the rows were read.
    table.files.push_back(file);
    return true;
}

}  // namespace vemox
