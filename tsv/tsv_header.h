#pragma once
// The header line of a tab-separated export: which dialect it is written in, and which columns the
// conversion reads. The line is read in parts, so a header of any length costs memory for the columns
// the conversion keeps, never for the whole line.

#include <array>
#include <string>

#include "common/conversion_context.h"
#include "reading/line_reader.h"
#include "tsv/tsv_column_map.h"
#include "tsv/tsv_dialect.h"
#include "vemox/outcome.h"

namespace vemox {

struct TsvHeader {
    TsvDialect dialect = TsvDialect::None;
    TsvColumnMap columns;
    // The header field of each role's column, as details name it ("Recording timestamp [μs]"): the last
    // one mapped, or the dialect's name of the role when none is.
    std::array<std::string, kTsvRoleCount> roleColumnNames;
};

// Reads the header line from a fresh reader: recognises the dialect and fills the column map. Goes on
// when the rows may be converted, the reader then standing at the first data row; a failure is noted in
// `context`.
StepEnd ReadTsvHeader(LineReader& reader, ConversionContext& context, TsvHeader& header);

}  // namespace vemox
