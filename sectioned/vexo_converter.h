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

#include "common/conversion_context.h"
#include "reading/byte_source.h"
#include "sectioned/event_rows.h"
#include "sectioned/export_section.h"
#include "sectioned/growable_buffer.h"
#include "sectioned/row_values.h"
#include "sectioned/timeline.h"
#include "vemox/destination.h"
#include "vemox/outcome.h"

namespace vemox {

class LineReader;

class CDorviVexoConverter {
public:
    explicit CDorviVexoConverter(ConversionContext& context);
    CDorviVexoConverter(const CDorviVexoConverter&) = delete;
    CDorviVexoConverter& operator=(const CDorviVexoConverter&) = delete;

    // Converts `source` into one observation file in `destination`. Called once per converter.
    ConversionResult Convert(ByteSource& source, Destination& destination);

private:
    // Reads the whole source into the four sections.
    StepEnd ReadSource(ByteSource& source);
    StepEnd CheckHeader(LineReader& source);
    StepEnd ReadSections(LineReader& source);
    StepEnd ReadColumnInfo(LineReader& source, ExportSection& section);
    StepEnd ReadSectionRows(LineReader& source, ExportSection& section);
    ConversionResult ConvertEvents(Destination& destination);

    // The failure of MapRow on a kept row of `section` (at source line `line`, with `fields` fields),
    // with its reason; `what` names the row.
    ConversionResult FailRow(RowMapping mapping, const ExportSection& section, std::uint64_t line, std::size_t fields,
                             std::string_view what);
    // Every "[Event]" row mapped into two marks per accepted row, into `timeline`: as they were mapped
    // while read, or mapped now when those marks do not hold. A row that does not map, or whose times
    // cannot be read, fails the file.
    StepEnd MapEventRows(GrowableBuffer<TimelineEntry>& timeline);

    ConversionContext& m_context;
    ExportSection m_recording{"Recording", RowKeeping::FirstOnly};
    ExportSection m_data{"Data", RowKeeping::CountOnly};
    ExportSection m_media{"Media", RowKeeping::CountOnly};
    ExportSection m_event{"Event", RowKeeping::All};
    EventsAsRead m_eventsAsRead;
};

}  // namespace vemox
