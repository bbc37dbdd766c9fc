/*
 * Records what data rows ask of the observation files in flat arrays: each entry holds indices
 * into one shared text buffer and one list of AOI changes, not copies of its own. AddText appends
 * a text and its end offset; Text cuts it out again between the previous end and its own. Clear
 * empties everything for the next batch.
 */
#include "tsv/tsv_row_changes.h"

#include "tsv/tsv_row_scan.h"

namespace vemox {

void TsvRowChanges::AddRow(std::uint64_t line, const TsvRowScan& scan, bool opens, bool changes,
                           std::optional<std::string_view> time, std::string_view why) {
    Entry entry;
    // A changing row whose time cannot be read still records `why` and media as its texts, but no
    // changes.
    entry.kind = changes && !time ? Kind::TimeUnreadable : Kind::Row;
    entry.opens = opens;
    entry.line = line;
    entry.firstText = m_textEnds.size();
    entry.firstChange = m_changes.size();
    if (opens) {
        // The opening texts come first, so Time and Media skip four texts when `opens` is set.
        for (const TsvColumnRole role : kOpeningRoles) AddText(scan.Value(role));
    }
    if (changes) {
        AddText(time ? *time : why);
        AddText(scan.Value(TsvColumnRole::Media));
        if (time) {
            entry.changeCount = static_cast<std::uint32_t>(scan.ChangeCount());
            for (std::size_t change = 0; change < scan.ChangeCount(); ++change)
                m_changes.push_back(Change{scan.ChangedAoi(change), scan.ChangeIsStart(change)});
        }
    }
    m_entries.push_back(entry);
}

void TsvRowChanges::AddValueTooLong(std::uint64_t line, TsvColumnRole role) {
    Entry entry;
    entry.kind = Kind::ValueTooLong;
    entry.tooLong = role;
    entry.line = line;
    m_entries.push_back(entry);
}

void TsvRowChanges::AddProgress(std::uint64_t bytesRead, std::uint64_t bytesTotal) {
    Entry entry;
    entry.kind = Kind::Progress;
    entry.line = bytesRead;
    entry.total = bytesTotal;
    m_entries.push_back(entry);
    ++m_progressReports;
}

void TsvRowChanges::AddText(std::string_view text) {
    m_texts.append(text);
    m_textEnds.push_back(m_texts.size());
}

std::string_view TsvRowChanges::Text(std::size_t index) const {
    // With ends {3, 7}, text 1 spans bytes [3, 7).
    const std::size_t begin = index == 0 ? 0 : m_textEnds[index - 1];
    return std::string_view(m_texts).substr(begin, m_textEnds[index] - begin);
}

void TsvRowChanges::Clear() {
    m_entries.clear();
    m_changes.clear();
    m_texts.clear();
    m_textEnds.clear();
    m_progressReports = 0;
}

}  // namespace vemox
