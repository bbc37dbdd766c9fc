#include "sectioned/vexo_converter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "sectioned/line_patterns.h"
#include "writer/field_cursor.h"
#include "writer/line_reader.h"

namespace vemox {
namespace {

constexpr std::string_view kHeaderTag = "[VemoxArgentDataExport]";
constexpr std::string_view kColumnInfoHeader =
    "ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION";

std::string Found(bool gotLine, std::string_view line) {
    return gotLine ? "found " + QuoteForDetail(line) : std::string("found the end of the file");
}

std::string Count(std::size_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace

CDorviVexoConverter::CDorviVexoConverter(ConversionContext& context) : m_context(context) {}

ConversionResult CDorviVexoConverter::Convert(ByteSource& source, Destination& destination) {
    const ConversionResult result = ReadSource(source);
    if (result != ConversionResult::Converted) return result;
    return ConvertEvents(destination);
}

ConversionResult CDorviVexoConverter::ReadSource(ByteSource& source) {
    LineReader reader(source, m_context);
    reader.SkipToPrintable();
    ConversionResult result = CheckHeader(reader);
    if (result == ConversionResult::Converted) result = ReadSections(reader);
    // Data cut short (a read error, a cancel) must not pass for a complete file, whatever it looked like.
    if (const ConversionResult read = CheckSourceComplete(reader, m_context); read != ConversionResult::Converted)
        return read;
    return result;
}

bool CDorviVexoConverter::ReadNextLine(LineReader& source, std::string_view& line) {
    const bool gotLine = source.ReadLine(line);
    m_lineOfLastRead = gotLine ? source.LineNumber() : source.LineNumber() + 1;
    return gotLine;
}

std::string_view CDorviVexoConverter::TagOf(const ExportSection& section) const {
    if (&section == &m_recording) return "[Recording]";
    if (&section == &m_data) return "[Data]";
    if (&section == &m_media) return "[Media]";
    return "[Event]";
}

ConversionResult CDorviVexoConverter::CheckHeader(LineReader& source) {
    std::string_view line;
    bool gotLine = ReadNextLine(source, line);
    if (line != kHeaderTag)
        return m_context.Fail(
            ConversionResult::InvalidHeader, m_lineOfLastRead,
            "line 1 is not the header tag (expected \"[VemoxArgentDataExport]\", " + Found(gotLine, line) + ")");
    gotLine = ReadNextLine(source, line);
    if (!IsVersionLine(line))
        return m_context.Fail(
            ConversionResult::InvalidHeader, m_lineOfLastRead,
            "line 2 is not a version line (expected \"Version<TAB>n.n\", " + Found(gotLine, line) + ")");
    return ConversionResult::Converted;
}

ConversionResult CDorviVexoConverter::ReadSections(LineReader& source) {
    if (source.AtEnd())
        return m_context.Fail(ConversionResult::MissingRequiredData, m_lineOfLastRead,
                              "the file ends with the version line, without a line break, and holds no section");

    struct Tag {
        std::string_view text;
        ExportSection* section;
        bool isColumnInfo;
    };
    const Tag tags[] = {
        {"[RecordingColumnInfo]", &m_recording, true},
        {"[DataColumnInfo]", &m_data, true},
        {"[MediaColumnInfo]", &m_media, true},
        {"[EventColumnInfo]", &m_event, true},
        {"[Recording]", &m_recording, false},
        {"[Data]", &m_data, false},
        {"[Media]", &m_media, false},
        {"[Event]", &m_event, false},
    };

    std::string_view line;
    while (!source.AtEnd()) {
        ReadNextLine(source, line);
        const Tag* tag = nullptr;
        for (const Tag& candidate : tags) {
            if (line == candidate.text) {
                tag = &candidate;
                break;
            }
        }
        if (tag == nullptr) {
            if (IsBlankLine(line)) continue;
            return m_context.Fail(ConversionResult::MalformedContent, m_lineOfLastRead,
                                  "line " + std::to_string(m_lineOfLastRead) +
                                      " is neither blank nor a section tag (found " + QuoteForDetail(line) + ")");
        }
        const std::uint64_t tagLine = m_lineOfLastRead;
        const ConversionResult result =
            tag->isColumnInfo ? ReadColumnInfo(source, *tag->section) : ReadSectionRows(source, *tag->section);
        if (result == ConversionResult::Converted && tag->section == &m_recording && !tag->isColumnInfo &&
            m_recording.rows.Empty())
            return m_context.Fail(ConversionResult::MissingRequiredData, tagLine,
                                  "the \"[Recording]\" section at line " + std::to_string(tagLine) + " has no rows");
        if (result != ConversionResult::Converted) return result;
    }
    return ConversionResult::Converted;
}

ConversionResult CDorviVexoConverter::ReadColumnInfo(LineReader& source, ExportSection& section) {
    const std::string_view rowsTag = TagOf(section);
    const std::string infoTag = std::string(rowsTag.substr(0, rowsTag.size() - 1)) + "ColumnInfo]";

    std::string_view line;
    const bool gotLine = ReadNextLine(source, line);
    if (line != kColumnInfoHeader)
        return m_context.Fail(ConversionResult::InvalidHeader, m_lineOfLastRead,
                              "line " + std::to_string(m_lineOfLastRead) + " after \"" + infoTag +
                                  "\" is not the column-information header (expected \"ID<TAB>USER_FRIENDLY_NAME<TAB>"
                                  "DATA_TYPE<TAB>UNIT<TAB>SENSOR<TAB>COORDINATE_SYSTEM<TAB>DESCRIPTION\", " +
                                  Found(gotLine, line) + ")");

    while (!source.AtEnd()) {
        ReadNextLine(source, line);
        if (IsBlankLine(line)) return ConversionResult::Converted;
        const std::optional<ColumnInfoFields> match = MatchColumnInfoLine(line);
        if (!match) {
            std::string reason = "\"" + infoTag + "\" row ";
            if (line.find('\r') != std::string_view::npos) {
                reason += "holds a CR byte";
            } else {
                const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
                reason += "has " + Count(tabs, "tab", "tabs") + "; a column description needs at least 6";
            }
            return m_context.Fail(ConversionResult::MalformedContent, m_lineOfLastRead,
                                  reason + " (" + Found(true, line) + ")");
        }
        ColumnInfo& info = section.columnInfos[std::string(match->id)];
        info.userFriendlyName.assign(match->fields[0]);
        info.dataType.assign(match->fields[1]);
        info.unit.assign(match->fields[2]);
        info.sensor.assign(match->fields[3]);
        info.coordinateSystem.assign(match->fields[4]);
        info.description.assign(match->fields[5]);
    }
    return ConversionResult::Converted;
}

ConversionResult CDorviVexoConverter::ReadSectionRows(LineReader& source, ExportSection& section) {
    const std::string_view tag = TagOf(section);
    const std::string infoTag = std::string(tag.substr(0, tag.size() - 1)) + "ColumnInfo]";

    std::string_view line;
    ReadNextLine(source, line);
    const std::uint64_t columnLine = m_lineOfLastRead;
    // Checked as views first, so that a column line that fails is never copied.
    std::vector<std::string_view> ids;
    SplitFields(line, ids);
    if (ids.size() != section.columnInfos.size())
        return m_context.Fail(ConversionResult::MalformedContent, columnLine,
                              "the \"" + std::string(tag) + "\" column line names " +
                                  Count(ids.size(), "column", "columns") + "; \"" + infoTag + "\" describes " +
                                  std::to_string(section.columnInfos.size()));
    for (const std::string_view id : ids) {
        if (section.columnInfos.find(id) == section.columnInfos.end())
            return m_context.Fail(ConversionResult::MalformedContent, columnLine,
                                  "the \"" + std::string(tag) + "\" column line names " + QuoteForDetail(id) +
                                      ", which \"" + infoTag + "\" does not describe");
    }
    section.columnIds.assign(ids.begin(), ids.end());

    // The hot loop of a large export: "[Data]" rows are only counted, in one call to the reader.
    RowStore& rows = section.rows;
    if (rows.OnlyCounts()) {
        rows.Count(source.SkipToBlankLine());
    } else {
        while (!source.AtEnd()) {
            source.ReadLine(line);
            if (IsBlankLine(line)) break;
            rows.Append(line, source.LineNumber());
        }
    }
    m_lineOfLastRead = source.LineNumber();
    return ConversionResult::Converted;
}

}  // namespace vemox
