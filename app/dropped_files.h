#pragma once
// Files dropped onto the window from the Explorer.

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <vector>

namespace vemox {

// The full paths of the dropped files in the order of the drop, folders left out (the file dialog
// cannot choose one either). Releases the drop.
std::vector<std::filesystem::path> TakeDroppedFiles(HDROP drop);

}  // namespace vemox
