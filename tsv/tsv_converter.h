#pragma once
// Converts one tab-separated export (".tsv") into observation files, one per run of rows of one
// recording. The header line names the dialect and the columns; every later line is a data row, whose
// changes of AOI hits become "Start" and "Stop" rows. Failures come back as codes, with their line and
// reason noted in the conversion's context.

#include "conversion/byte_source.h"
#include "conversion/conversion_context.h"
#include "conversion/conversion_result.h"
#include "conversion/destination.h"
#include "tsv/tsv_column_map.h"
#include "tsv/tsv_dialect.h"
#include "writer/observation_writer.h"

namespace vemox {

class LineReader;

class CDorviTsvConverter {
public:
    explicit CDorviTsvConverter(ConversionContext& context);
    CDorviTsvConverter(const CDorviTsvConverter&) = delete;
    CDorviTsvConverter& operator=(const CDorviTsvConverter&) = delete;

    // Converts `source` into observation files in `destination`. Called once per converter.
    ConversionResult Convert(ByteSource& source, Destination& destination);

    // Reads the header line from a fresh reader: recognises the dialect and fills the column map.
    // Converted when the rows may be converted; the reader then stands at the first data row.
    ConversionResult ReadHeader(LineReader& reader);
    // Reads every further line as a data row and writes the observation files.
    ConversionResult ConvertRows(LineReader& reader, Destination& destination);

    // AOI-hit columns and role columns by column index, as the header step found them.
    const TsvColumnMap& Columns() const { return m_columns; }
    TsvDialect Dialect() const { return m_dialect; }

private:
    ConversionResult FailWrite(std::uint64_t line);

    ConversionContext& m_context;
    TsvColumnMap m_columns;
    CDorviObservationWriter m_writer;
    TsvDialect m_dialect = TsvDialect::None;
};

}  // namespace vemox
