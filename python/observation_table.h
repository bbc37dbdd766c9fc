#pragma once
// The observation files of one conversion read back into columns, for read_observations and
// to_dataframe: one row per Start or Stop event, with the file it belongs to. An observation file is
// read exactly as the writer writes it (writing/observation_lines.h): every line ends in CR LF; the
// header "date TAB start time"; the opening row "0" and four empty fields; then per event its time, the
// name of what starts or stops, "Start" or "Stop", the media and a note, each field followed by TAB.
// The texts are views into the files' bytes, which must outlive the table.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vemox {

// A column of texts that repeat: each distinct text once, and per row the index of its text.
class TextColumn {
public:
    void Add(std::string_view text);

    std::vector<std::int32_t>& Codes() { return m_codes; }
    const std::vector<std::string_view>& Texts() const { return m_texts; }

private:
    std::vector<std::int32_t> m_codes;
    std::vector<std::string_view> m_texts;
    std::unordered_map<std::string_view, std::int32_t> m_index;
    // Rows of one event come in runs (one AOI, one picture): the text of the row before is tried first.
    std::string_view m_lastText;
    std::int32_t m_lastCode = -1;
};

struct ObservationFile {
    std::string_view name;
    std::string_view date;
    std::string_view startTime;
    std::size_t firstRow = 0;
    std::size_t rowCount = 0;
};

struct ObservationTable {
    std::vector<ObservationFile> files;
    std::vector<std::int64_t> time;
    std::vector<std::int32_t> file;  // the index in `files` of each row's file
    TextColumn event;                // what starts or stops
    TextColumn action;               // "Start" or "Stop"
    TextColumn media;
    TextColumn note;
};

// Appends the observation file `name` with the bytes `bytes`. False when they are not an observation
// file as the writer writes it, or a time is no whole number of 64 bits, with `problem` saying where
// and why; the table may then hold part of the file.
bool AddObservationFile(std::string_view name, std::string_view bytes, ObservationTable& table, std::string& problem);

}  // namespace vemox
