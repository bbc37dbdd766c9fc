#include "sectioned/vexo_converter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/detail_text.h"
#include "reading/field_cursor.h"
#include "reading/line_reader.h"
#include "sectioned/line_patterns.h"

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
    // The marks are worked out once the whole file is read: a failure then stands at its last line.
    m_context.SetLineAtHand(reader.LineNumber());
    return end;
}

StepEnd CDorviVexoConverter::CheckHeader(LineReader& source) {
    std::string_view line;
    bool gotLine = source.ReadLine(line);
    if (line != kHeaderTag)
        return m_context.Fail(
            ConversionResult::InvalidHeader, m_context.LineAtHand(),
            "line 1 is not the header tag (expected \"[VemoxArgentDataExport]\", " + Found(gotLine, line) + ")");
    gotLine = source.ReadLine(line);
    if (!IsVersionLine(line))
        return m_context.Fail(
            ConversionResult::InvalidHeader, m_context.LineAtHand(),
            "line 2 is not a version line (expected \"Version<TAB>n.n\", " + Found(gotLine, line) + ")");
    return kGoOn;
}

StepEnd CDorviVexoConverter::ReadSections(LineReader& source) {
    if (source.AtEnd())
        return m_context.Fail(ConversionResult::MissingRequiredData, m_context.LineAtHand(),
                              "the file ends with the version line, without a line break, and holds no section");

    std::string_view line;
    while (!source.AtEnd()) {
        source.ReadLine(line);
        ExportSection* section = nullptr;
        bool isColumnInfo = false;
        for (ExportSection* candidate : {&m_recording, &m_data, &m_media, &m_event}) {
            if (line == candidate->infoTag || line == candidate->rowsTag) {
                section = candidate;
                isColumnInfo = line == candidate->infoTag;
                break;
            }
        }
        if (section == nullptr) {
            if (IsBlankLine(line)) continue;
            return m_context.Fail(ConversionResult::MalformedContent, m_context.LineAtHand(),
                                  "line " + std::to_string(m_context.LineAtHand()) +
                                      " is neither blank nor a section tag (found " + QuoteForDetail(line) + ")");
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

    std::string_view line;
    const bool gotLine = source.ReadLine(line);
    if (line != kColumnInfoHeader)
        return m_context.Fail(ConversionResult::InvalidHeader, m_context.LineAtHand(),
                              "line " + std::to_string(m_context.LineAtHand()) + " after \"" + infoTag +
                                  "\" is not the column-information header (expected \"ID<TAB>USER_FRIENDLY_NAME<TAB>"
                                  "DATA_TYPE<TAB>UNIT<TAB>SENSOR<TAB>COORDINATE_SYSTEM<TAB>DESCRIPTION\", " +
                                  Found(gotLine, line) + ")");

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
        ColumnInfo& info = section.columnInfos[std::string(match->id)];
        info.userFriendlyName.assign(match->fields[0]);
        info.dataType.assign(match->fields[1]);
        info.unit.assign(match->fields[2]);
        info.sensor.assign(match->fields[3]);
        info.coordinateSystem.assign(match->fields[4]);
        info.description.assign(match->fields[5]);
    }
    return kGoOn;
}

StepEnd CDorviVexoConverter::ReadSectionRows(LineReader& source, ExportSection& section) {
    const std::string& tag = section.rowsTag;
    const std::string& infoTag = section.infoTag;

    std::string_view line;
    source.ReadLine(line);
    const std::uint64_t columnLine = m_context.LineAtHand();
    // Checked as views first, so that a column line that fails is never copied.
    std::vector<std::string_view> ids;
    SplitFields(line, ids);
    if (ids.size() != section.columnInfos.size())
        return m_context.Fail(ConversionResult::MalformedContent, columnLine,
                              "the \"" + tag + "\" column line names " + Count(ids.size(), "column", "columns") +
                                  "; \"" + infoTag + "\" describes " + std::to_string(section.columnInfos.size()));
    for (const std::string_view id : ids) {
        if (section.columnInfos.find(id) == section.columnInfos.end())
            return m_context.Fail(ConversionResult::MalformedContent, columnLine,
                                  std::string("the \"")
                                      .append(tag)
                                      .append("\" column line names ")
                                      .append(QuoteForDetail(id))
                                      .append(", which \"")
                                      .append(infoTag)
                                      .append("\" does not describe"));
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
    return kGoOn;
}

}  // namespace vemox
