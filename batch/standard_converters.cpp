/*
 * Fills the table with ConvertWithFreshConverter instantiated for the vexo and tsv converter
 * classes.
 */
#include "batch/converter_table.h"
#include "sectioned/vexo_converter.h"
#include "tsv/tsv_converter.h"

ConverterTable StandardConverters() {
    return ConverterTable{
        .vexo = &ConvertWithFreshConverter<CDorviVexoConverter>,
        .tsv = &ConvertWithFreshConverter<CDorviTsvConverter>,
    };
}
