#pragma once
// Converts one sectioned export (".vexo") into one observation file. The reader makes one forward pass
// over the file: it checks the header tag and the version line, checks every column-information table
// against the column lines, and keeps of the rows only what the conversion uses (the first "[Recording]"
// row and every "[Event]" row). The event conversion then writes the AOI and fixation marks in time
// order. Every failure is returned as a code, after a detail (line and reason) went to the observer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "batch/conversion_observer.h"
#include "batch/conversion_result.h"
#include "sectioned/export_section.h"
#include "sectioned/row_values.h"

class LineReader;

class CDorviVexoConverter {
public:
    explicit CDorviVexoConverter(ConversionObserver& observer = NullObserver());
    virtual ~CDorviVexoConverter() = default;
    CDorviVexoConverter(const CDorviVexoConverter&) = delete;
    CDorviVexoConverter& operator=(const CDorviVexoConverter&) = delete;

    ConversionResult Convert(const std::filesystem::path& source, const std::filesystem::path& destination);

    // The tab-separated fields of `line`, into `fields` (emptied first): none for an empty line,
    // otherwise one more than the line has tabs.
    static void SplitFields(std::string_view line, std::vector<std::string_view>& fields);
    // Fills `values` with the fields of `row` under the IDs of `columnIds`. CannotOpen for an empty row
    // or column list, MalformedContent when the field count differs; `values` is then left as it was.
    static ConversionResult MapRow(std::string_view row, const std::vector<std::string>& columnIds,
                                   RowValues& values);

private:
    // Reads the whole source into the four sections.
    ConversionResult ReadSource(const std::filesystem::path& source);
    ConversionResult CheckHeader(LineReader& source);
    ConversionResult ReadSections(LineReader& source);
    ConversionResult ReadColumnInfo(LineReader& source, ExportSection& section);
    ConversionResult ReadSectionRows(LineReader& source, ExportSection& section);
    ConversionResult ConvertEvents(const std::filesystem::path& destination);

    // Reads the next line and remembers its number for error details.
    bool ReadNextLine(LineReader& source, std::string_view& line);
    // "[Event]", "[Recording]"...: the name of a section's rows tag, for error details.
    std::string_view TagOf(const ExportSection& section) const;
    // Remembers where and why the conversion fails, and returns `result`.
    ConversionResult Fail(ConversionResult result, std::uint64_t line, std::string reason);
    // The failure of MapRow on a kept row, with its reason.
    ConversionResult FailRow(ConversionResult result, const ExportSection& section, const RowStore::Row& row,
                             std::string_view what);

    ConversionObserver& m_observer;
    ExportSection m_recording{RowKeeping::FirstOnly};
    ExportSection m_data{RowKeeping::CountOnly};
    ExportSection m_media{RowKeeping::CountOnly};
    ExportSection m_event{RowKeeping::All};

    std::uint64_t m_lineOfLastRead = 0;  // the line that the last read returned, or would have
    std::uint64_t m_failureLine = 0;
    std::string m_failureReason;
};
