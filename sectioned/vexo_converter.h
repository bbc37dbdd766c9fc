#pragma once
// Converts one sectioned export (".vexo") into one observation file. The reader makes one forward pass
// over the file: it checks the header tag and the version line, checks every column-information table
// against the column lines, and keeps of the rows only what the conversion uses (the first "[Recording]"
// row and every "[Event]" row). The event conversion then writes the AOI and fixation marks in time
// order. Every failure is returned as a code, with its line and reason noted in the conversion's context.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/byte_source.h"
#include "conversion/conversion_context.h"
#include "conversion/conversion_result.h"
#include "conversion/destination.h"
#include "sectioned/export_section.h"
#include "sectioned/row_values.h"

namespace vemox {

class LineReader;

class CDorviVexoConverter {
public:
    explicit CDorviVexoConverter(ConversionContext& context);
    CDorviVexoConverter(const CDorviVexoConverter&) = delete;
    CDorviVexoConverter& operator=(const CDorviVexoConverter&) = delete;

    // Converts `source` into one observation file in `destination`. Called once per converter.
    ConversionResult Convert(ByteSource& source, Destination& destination);

    // Fills `values` with the fields of `row` under the IDs of `columnIds`. CannotOpen for an empty row
    // or column list, MalformedContent when the field count differs; `values` is then left as it was.
    // `readable`: the bytes at row.data() that may be read (see SplitFields).
    static ConversionResult MapRow(std::string_view row, const std::vector<std::string>& columnIds, RowValues& values,
                                   std::size_t readable = 0);
    // MapRow of a row from a RowStore, which may be read in whole chunks.
    static ConversionResult MapStoredRow(std::string_view row, const std::vector<std::string>& columnIds,
                                         RowValues& values) {
        return MapRow(row, columnIds, values, row.size() + RowStore::kReadablePastRow);
    }

private:
    // Reads the whole source into the four sections.
    ConversionResult ReadSource(ByteSource& source);
    ConversionResult CheckHeader(LineReader& source);
    ConversionResult ReadSections(LineReader& source);
    ConversionResult ReadColumnInfo(LineReader& source, ExportSection& section);
    ConversionResult ReadSectionRows(LineReader& source, ExportSection& section);
    ConversionResult ConvertEvents(Destination& destination);

    // Reads the next line and remembers its number for error details.
    bool ReadNextLine(LineReader& source, std::string_view& line);
    // "[Event]", "[Recording]"...: the name of a section's rows tag, for error details.
    std::string_view TagOf(const ExportSection& section) const;
    // The failure of MapRow on a kept row, with its reason.
    ConversionResult FailRow(ConversionResult result, const ExportSection& section, const RowStore::Row& row,
                             std::string_view what);

    ConversionContext& m_context;
    ExportSection m_recording{RowKeeping::FirstOnly};
    ExportSection m_data{RowKeeping::CountOnly};
    ExportSection m_media{RowKeeping::CountOnly};
    ExportSection m_event{RowKeeping::All};

    std::uint64_t m_lineOfLastRead = 0;  // the line that the last read returned, or would have
};

}  // namespace vemox
