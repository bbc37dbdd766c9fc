#pragma once
// The source selection, fed alike by the file dialog and by files dropped onto the window.

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/model/dialog_controls.h"

namespace vemox {

inline constexpr std::string_view kMultipleFilesText = "Multiple files selected...";

// A confirmed selection replaces the list, keeping every path exactly as given and in the given order,
// shows the one path (or kMultipleFilesText for several) in the source field and hides the ready label.
// An empty selection is a cancelled one: the list, the fields and the label stay as they were.
// Returns whether the selection was taken.
bool ConfirmSourceSelection(std::vector<std::filesystem::path> selected,
                            std::vector<std::filesystem::path>& sourcePaths, DialogControls& controls);

}  // namespace vemox
