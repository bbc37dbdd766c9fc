#pragma once
// Converts one tab-separated export (".tsv") into observation files, one per run of rows of one
// recording. The header line names the dialect and the columns (tsv_header.h); every later line is a
// data row, whose changes of AOI hits become "Start" and "Stop" rows. Failures come back as codes, with
// their line and reason noted in the conversion's context.

#include "common/conversion_context.h"
#include "reading/byte_source.h"
#include "reading/line_reader.h"
#include "tsv/tsv_header.h"
#include "vemox/destination.h"
#include "vemox/outcome.h"
#include "writing/observation_writer.h"

namespace vemox {

class CDorviTsvConverter {
public:
    explicit CDorviTsvConverter(ConversionContext& context) : m_context(context) {}
    CDorviTsvConverter(const CDorviTsvConverter&) = delete;
    CDorviTsvConverter& operator=(const CDorviTsvConverter&) = delete;

    // Converts `source` into observation files in `destination`. Called once per converter.
    ConversionResult Convert(ByteSource& source, Destination& destination);

private:
    // Reads every line after the header as a data row and writes the observation files.
    ConversionResult ConvertRows(LineReader& reader, const TsvHeader& header, Destination& destination);
    ConversionResult FailWrite(std::uint64_t line);
    ConversionResult FailTooLongValue(const TsvHeader& header, TsvColumnRole role, std::uint64_t line);

    ConversionContext& m_context;
    CDorviObservationWriter m_writer;
};

}  // namespace vemox
