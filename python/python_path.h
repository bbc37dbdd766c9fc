#pragma once
// Paths between Python and the engine as the bytes the file system holds, the way os.fsencode and
// os.fsdecode carry them: a name that is not valid UTF-8 comes back as the same bytes.

#include <pybind11/pybind11.h>

#include <filesystem>

namespace vemox {

// A str, bytes or os.PathLike; Python's own TypeError, or ValueError for an embedded NUL byte.
// (pybind11's path caster would turn both into "incompatible function arguments".)
std::filesystem::path PathFromPython(pybind11::handle object);

// A str, undecodable bytes escaped as os.fsdecode does (pybind11's caster would give a pathlib.Path).
pybind11::str PathToPython(const std::filesystem::path& path);

// UTF-8 text from the engine (a failure's reason, which may quote an export's bytes) as a str, with
// the bytes that are not UTF-8 replaced as in the command line's JSON records.
pybind11::str TextToPython(std::string_view text);

}  // namespace vemox
