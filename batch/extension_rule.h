#pragma once
// Which converter a source path goes to, decided by its extension alone, with the rules of Windows
// paths on every platform so that both front ends dispatch alike.

#include <optional>

#include "batch/batch_prompts.h"
#include "engine/engine.h"

namespace vemox {

// The extension of `path`: the final component follows the last '\' or '/' (or a drive prefix such
// as "c:"); an alternate stream name from its first ':' on is dropped; the extension runs from the
// last '.' to the end. ".", "..", a name whose only '.' is its first character, and a name without
// '.' have none; a name ending in '.' has ".".
NativeString ExtensionOf(const NativeString& path);

// ".vexo" or ".tsv" after lower-casing A-Z of the extension alone; the path itself is not changed.
// Empty for any other extension.
std::optional<ExportFormat> FormatOf(const NativeString& path);

}  // namespace vemox
