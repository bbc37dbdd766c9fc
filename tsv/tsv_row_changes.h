#pragma once
// What the data rows of a .tsv export ask of the observation files, recorded apart from the rows: each
// row that opens a file or changes an AOI's hit, with the texts its lines take, a row that fails, and
// the progress of the reading between them. The row scan records them and the writing side carries
// them out in order, so that the scan can run ahead on another thread while the files are created and
// written on the converting one. Only such rows are recorded (a few in a thousand, as hits come in
// runs), and the storage is reused from batch to batch.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tsv/tsv_dialect.h"

namespace vemox {

class TsvRowScan;

class TsvRowChanges {
public:
    enum class Kind : std::uint8_t {
        Row,             // opens a file, writes changes, or both
        ValueTooLong,    // a role value longer than any can be: the conversion fails here
        TimeUnreadable,  // opens a file if it does, then fails: its timestamp cannot be read
        Progress,        // the reading reached `line` bytes of `total`
    };
    struct Entry {
        Kind kind = Kind::Row;
        bool opens = false;  // a new recording begins: a file is opened (before any change)
        TsvColumnRole tooLong = TsvColumnRole::Recording;
        std::uint32_t changeCount = 0;
        std::uint64_t line = 0;       // the source line; for Progress, the bytes read
        std::uint64_t total = 0;      // for Progress, the source's size
        std::size_t firstText = 0;    // its texts (below)
        std::size_t firstChange = 0;  // its changes, in the order they are written
    };
    struct Change {
        std::string_view aoi;  // a name in the header's column map, which outlives every batch
        bool start;
    };
    // The roles whose values a row that opens a file records, in this order after firstText.
    static constexpr std::array<TsvColumnRole, 4> kOpeningRoles = {TsvColumnRole::Project, TsvColumnRole::Date,
                                                                   TsvColumnRole::Recording, TsvColumnRole::StartTime};

    // Records the row at `line` of `scan`: its opening when it opens a file, its changes when `changes`
    // (with the timestamp `time`, or when that is none, `why` it cannot be read).
    void AddRow(std::uint64_t line, const TsvRowScan& scan, bool opens, bool changes,
                std::optional<std::string_view> time, std::string_view why);
    void AddValueTooLong(std::uint64_t line, TsvColumnRole role);
    void AddProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal);

    std::size_t Size() const { return m_entries.size(); }
    std::size_t ProgressReports() const { return m_progressReports; }
    const Entry& operator[](std::size_t index) const { return m_entries[index]; }
    // A row's texts: those of the file it opens, then its time (or why that cannot be read) and media.
    template <TsvColumnRole role>
    std::string_view Opening(const Entry& entry) const {
        constexpr auto place = static_cast<std::size_t>(std::find(kOpeningRoles.begin(), kOpeningRoles.end(), role) -
                                                        kOpeningRoles.begin());
        static_assert(place < kOpeningRoles.size(), "a role that a row opening a file does not record");
        return Text(entry.firstText + place);
    }
    std::string_view Time(const Entry& entry) const {
        return Text(entry.firstText + (entry.opens ? kOpeningRoles.size() : 0));
    }
    std::string_view Media(const Entry& entry) const {
        return Text(entry.firstText + (entry.opens ? kOpeningRoles.size() : 0) + 1);
    }
    const Change& ChangeOf(const Entry& entry, std::size_t n) const { return m_changes[entry.firstChange + n]; }
    void Clear();

private:
    void AddText(std::string_view text);
    std::string_view Text(std::size_t index) const;

    std::vector<Entry> m_entries;
    std::vector<Change> m_changes;
    std::string m_texts;
    std::vector<std::size_t> m_textEnds;
    std::size_t m_progressReports = 0;
};

}  // namespace vemox
