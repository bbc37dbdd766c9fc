#pragma once
// Columns of numbers handed to Python without a copy: an object that owns a std::vector and exports it
// through the buffer protocol, so that memoryview(), numpy and pandas read it where it is. Needs no
// numpy, at build time or at import time.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

namespace vemox {

// Registers the column types (Int64Column, Int32Column) in `module`.
void BindColumns(pybind11::module_& module);

// A Python column that takes over `values`.
pybind11::object ColumnOf(std::vector<std::int64_t>&& values);
pybind11::object ColumnOf(std::vector<std::int32_t>&& values);

}  // namespace vemox
