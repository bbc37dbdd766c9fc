#pragma once
// The extension of a source path, by the rules of Windows paths on every platform, so that every front
// end picks a format alike (ExportFormatOf in vemox/export_format.h applies it).

#include <filesystem>

namespace vemox {

// The extension of `path`: the final component follows the last '\' or '/' (or a drive prefix such
// as "c:"); an alternate stream name from its first ':' on is dropped; the extension runs from the
// last '.' to the end. ".", "..", a name whose only '.' is its first character, and a name without
// '.' have none; a name ending in '.' has ".".
std::filesystem::path::string_type ExtensionOf(const std::filesystem::path::string_type& path);

}  // namespace vemox
