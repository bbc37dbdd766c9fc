#include "sectioned/vexo_converter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/detail_text.h"
#include "reading/field_cursor.h"
#include "reading/line_reader.h"
#include "scan/byte_scan.h"
#include "sectioned/line_patterns.h"
#include "sectioned/page_warmer.h"

namespace vemox {
namespace {

constexpr std::string_view kHeaderTag = "[VemoxArgentDataExport]";
constexpr std::string_view kColumnInfoHeader =
    "ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION";

// A line that is only looked at, whatever its length: its start, its whole length and whether it is
// blank.
struct LookedAt {
    bool read = false;
    std::string_view head;
    std::uint64_t size = 0;
    bool blank = true;

    bool Is(std::string_view text) const { return size == text.size() && head == text; }
    bool Whole() const { return size == head.size(); }
};

LookedAt LookAtNextLine(LineReader& source) {
    LookedAt line;
    line.read = source.ReadLineHead(line.head, line.size, line.blank);
    return line;
}

std::string Found(const LookedAt& line) {
    return line.read ? "found " + QuoteHeadForDetail(line.head, line.size) : std::string("found the end of the file");
}

std::string Found(bool gotLine, std::string_view line) {
    return gotLine ? "found " + QuoteForDetail(line) : std::string("found the end of the file");
}

std::string Count(std::size_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

// Reads a section's rows up to a blank line into `rows`; a long one goes into the store part by part,
// while it may be kept. Each row kept is handed to `kept(offset, size, line, bytes)` right after it is
// stored; `bytes` is where it was read when it came whole with a chunk readable from its start, and
// null otherwise.
template <class Kept>
void ReadKeptRows(LineReader& source, RowStore& rows, Kept&& kept) {
    LinePart part;
    while (!source.AtEnd() && source.ReadLinePart(part)) {
        const bool keep = rows.KeepsNext();
        const std::uint64_t start = rows.Bytes();
        bool blank = IsBlankLine(part.bytes);
        if (keep) rows.AppendPart(part.bytes);
        while (!part.last && source.ReadLinePart(part)) {
            blank = blank && IsBlankLine(part.bytes);
            if (keep) rows.AppendPart(part.bytes);
        }
        // A blank line ends the section; a row that the data cut short is none.
        if (blank || !part.last) {
            if (keep) rows.DropRow(start);
            break;
        }
        if (keep) {
            rows.FinishRow(start, source.LineNumber());
            kept(start, static_cast<std::size_t>(rows.Bytes() - start - 1), source.LineNumber(),
                 part.first && part.readable >= kScanChunk ? part.bytes.data() : nullptr);
        } else {
            rows.CountRow();
        }
    }
}

// Brings in the pages of the "[Event]" row store and of the marks ahead of their writes, on the second
// core, once a section has come to more rows than a thread costs.
class EventPagesAhead {
public:
    EventPagesAhead(const RowStore& rows, const GrowableBuffer<TimelineEntry>& marks)
        : m_rows(rows), m_marks(marks), m_next(rows.Bytes() + kEvery) {}

    // The rows are stored up to `end`.
    void Stored(std::uint64_t end) {
        if (end < m_next) return;
        m_next = end + kEvery;
        if (!m_warmer) m_warmer.emplace();
        m_warmer->Ahead(0, m_rows.RowBytes(0), m_rows.Bytes(), m_rows.Capacity());
        m_warmer->Ahead(1, m_marks.Data(), m_marks.Size() * sizeof(TimelineEntry),
                        m_marks.Capacity() * sizeof(TimelineEntry));
    }

private:
    static constexpr std::uint64_t kEvery = std::uint64_t{1} << 20;

    const RowStore& m_rows;
    const GrowableBuffer<TimelineEntry>& m_marks;
    std::uint64_t m_next;
    std::optional<PageWarmer> m_warmer;
};

}  // namespace

CDorviVexoConverter::CDorviVexoConverter(ConversionContext& context) : m_context(context) {}

ConversionResult CDorviVexoConverter::Convert(ByteSource& source, Destination& destination) {
    if (const StepEnd end = ReadSource(source)) return *end;
    return ConvertEvents(destination);
}

StepEnd CDorviVexoConverter::ReadSource(ByteSource& source) {
    LineReader reader(source, m_context);
    reader.SkipToPrintable();
    StepEnd end = CheckHeader(reader);
    if (!end) end = ReadSections(reader);
    // Data cut short (a read error, a cancel) must not pass for a complete file, whatever it looked like.
    if (const StepEnd incomplete = CheckSourceComplete(reader, m_context)) return incomplete;
    // The marks are settled once the whole file is read: a failure then stands at its last line.
    m_context.SetLineAtHand(reader.LineNumber());
    return end;
}

StepEnd CDorviVexoConverter::CheckHeader(LineReader& source) {
    LookedAt line = LookAtNextLine(source);
    if (!line.Is(kHeaderTag))
        return m_context.Fail(
            ConversionResult::InvalidHeader, m_context.LineAtHand(),
            "line 1 is not the header tag (expected \"[VemoxArgentDataExport]\", " + Found(line) + ")");
    line = LookAtNextLine(source);
    // A line too long to hold is no version line: its numbers would be longer than any version's.
    if (!line.Whole() || !IsVersionLine(line.head))
        return m_context.Fail(ConversionResult::InvalidHeader, m_context.LineAtHand(),
                              "line 2 is not a version line (expected \"Version<TAB>n.n\", " + Found(line) + ")");
    return kGoOn;
}

StepEnd CDorviVexoConverter::ReadSections(LineReader& source) {
    if (source.AtEnd())
        return m_context.Fail(ConversionResult::MissingRequiredData, m_context.LineAtHand(),
                              "the file ends with the version line, without a line break, and holds no section");

    while (!source.AtEnd()) {
        const LookedAt line = LookAtNextLine(source);
        ExportSection* section = nullptr;
        bool isColumnInfo = false;
        for (ExportSection* candidate : {&m_recording, &m_data, &m_media, &m_event}) {
            if (line.Is(candidate->infoTag) || line.Is(candidate->rowsTag)) {
                section = candidate;
                isColumnInfo = line.Is(candidate->infoTag);
                break;
            }
        }
        if (section == nullptr) {
            if (line.blank) continue;
            return m_context.Fail(ConversionResult::MalformedContent, m_context.LineAtHand(),
                                  "line " + std::to_string(m_context.LineAtHand()) +
                                      " is neither blank nor a section tag (" + Found(line) + ")");
        }
        const std::uint64_t tagLine = m_context.LineAtHand();
        if (const StepEnd end = isColumnInfo ? ReadColumnInfo(source, *section) : ReadSectionRows(source, *section))
            return end;
        if (section == &m_recording && !isColumnInfo && m_recording.rows.Empty())
            return m_context.Fail(ConversionResult::MissingRequiredData, tagLine,
                                  "the \"[Recording]\" section at line " + std::to_string(tagLine) + " has no rows");
    }
    return kGoOn;
}

StepEnd CDorviVexoConverter::ReadColumnInfo(LineReader& source, ExportSection& section) {
    const std::string& infoTag = section.infoTag;

    const LookedAt header = LookAtNextLine(source);
    if (!header.Is(kColumnInfoHeader))
        return m_context.Fail(ConversionResult::InvalidHeader, m_context.LineAtHand(),
                              "line " + std::to_string(m_context.LineAtHand()) + " after \"" + infoTag +
                                  "\" is not the column-information header (expected \"ID<TAB>USER_FRIENDLY_NAME<TAB>"
                                  "DATA_TYPE<TAB>UNIT<TAB>SENSOR<TAB>COORDINATE_SYSTEM<TAB>DESCRIPTION\", " +
                                  Found(header) + ")");

    // The table's rows are kept (their IDs), so a long one is read whole.
    std::string_view line;
    while (!source.AtEnd()) {
        source.ReadLine(line);
        if (IsBlankLine(line)) return kGoOn;
        const std::optional<ColumnInfoFields> match = MatchColumnInfoLine(line);
        if (!match) {
            std::string reason = "\"" + infoTag + "\" row ";
            if (line.find('\r') != std::string_view::npos) {
                reason += "holds a CR byte";
            } else {
                const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
                reason += "has " + Count(tabs, "tab", "tabs") + "; a column description needs at least 6";
            }
            return m_context.Fail(ConversionResult::MalformedContent, m_context.LineAtHand(),
                                  reason + " (" + Found(true, line) + ")");
        }
        // The fields after the ID: USER_FRIENDLY_NAME, DATA_TYPE, UNIT, ...; only the unit is used.
        section.columnInfos.Describe(match->id, match->fields[2]);
    }
    return kGoOn;
}

StepEnd CDorviVexoConverter::ReadSectionRows(LineReader& source, ExportSection& section) {
    const std::string& tag = section.rowsTag;
    const std::string& infoTag = section.infoTag;

    // The column line, split into its IDs as its parts come: a line of millions of columns is never
    // held whole. An empty line names no column; otherwise one more than it has tabs.
    ColumnLine& ids = section.columnIds;
    ids.Clear();
    LinePart part;
    bool any = false;
    while (source.ReadLinePart(part)) {
        for (std::string_view bytes = part.bytes; !bytes.empty();) {
            any = true;
            const std::size_t tab = bytes.find('\t');
            ids.Append(bytes.substr(0, tab));
            if (tab == std::string_view::npos) break;
            ids.Add();
            bytes.remove_prefix(tab + 1);
        }
        if (part.last) break;
    }
    if (any) ids.Add();
    const std::uint64_t columnLine = m_context.LineAtHand();
    if (ids.Size() != section.columnInfos.Count())
        return m_context.Fail(ConversionResult::MalformedContent, columnLine,
                              "the \"" + tag + "\" column line names " + Count(ids.Size(), "column", "columns") +
                                  "; \"" + infoTag + "\" describes " + std::to_string(section.columnInfos.Count()));
    for (std::size_t column = 0; column < ids.Size(); ++column) {
        if (!section.columnInfos.Describes(ids[column]))
            return m_context.Fail(ConversionResult::MalformedContent, columnLine,
                                  std::string("the \"")
                                      .append(tag)
                                      .append("\" column line names ")
                                      .append(QuoteForDetail(ids[column]))
                                      .append(", which \"")
                                      .append(infoTag)
                                      .append("\" does not describe"));
    }

    // The hot loop of a large export: "[Data]" rows are only counted, in one call to the reader.
    RowStore& rows = section.rows;
    if (rows.OnlyCounts()) {
        rows.Count(source.SkipToBlankLine());
    } else if (&section == &m_event && m_eventsAsRead.BeginRows(m_event)) {
        DispatchScan([&](auto scan) {
            EventRowMapper<decltype(scan)> mapper(m_event, m_eventsAsRead.Layout(), m_eventsAsRead.Marks());
            EventPagesAhead pages(rows, m_eventsAsRead.Marks().timeline);
            ReadKeptRows(source, rows,
                         [&](std::uint64_t offset, std::size_t size, std::uint64_t line, const char* bytes) {
                             mapper.Map(offset, size, line, bytes);
                             pages.Stored(offset + size + 1);
                         });
        });
    } else {
        ReadKeptRows(source, rows, [](std::uint64_t, std::size_t, std::uint64_t, const char*) {});
    }
    return kGoOn;
}

}  // namespace vemox
