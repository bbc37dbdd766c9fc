#pragma once
// The converters of `vemox-convert --check`: the engine, reading each export as a conversion does,
// into a CheckDestination of the destination folder, so that nothing is created.

#include "batch/converter_table.h"
#include "conversion/check_destination.h"

namespace vemox {

// Every file of the run shares `state`, so that a file finds the names of the files before it taken.
ConverterTable CheckConverters(CheckState& state);

}  // namespace vemox
