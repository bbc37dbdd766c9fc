#pragma once
// The header line of a tab-separated export: which dialect it is written in, and which columns the
// conversion reads.

#include "common/conversion_context.h"
#include "reading/line_reader.h"
#include "tsv/tsv_column_map.h"
#include "tsv/tsv_dialect.h"
#include "vemox/outcome.h"

namespace vemox {

struct TsvHeader {
    TsvDialect dialect = TsvDialect::None;
    TsvColumnMap columns;
};

// Reads the header line from a fresh reader: recognises the dialect and fills the column map. Goes on
// when the rows may be converted, the reader then standing at the first data row; a failure is noted in
// `context`.
StepEnd ReadTsvHeader(LineReader& reader, ConversionContext& context, TsvHeader& header);

}  // namespace vemox
