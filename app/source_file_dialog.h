#pragma once
// The file-open dialog for source files: the newer explorer-style COM dialog, so that a multiple
// selection has no buffer limit.

#include <windows.h>

#include <filesystem>
#include <vector>

namespace vemox {

// Runs the dialog owned by `owner`. Returns the selected full paths, exactly as the dialog gives them
// and in its order; empty when the user cancelled (or the dialog could not be shown).
std::vector<std::filesystem::path> AskForSourceFiles(HWND owner);

}  // namespace vemox
