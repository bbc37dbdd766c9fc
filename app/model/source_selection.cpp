/*
 * Replaces the source list with a non-empty selection and updates the source field to match, while
 * an empty selection leaves everything untouched.
 */
#include "app/model/source_selection.h"

#include <utility>

#include "app/control_ids.h"
#include "batch/messages.h"

namespace vemox {

bool ConfirmSourceSelection(std::vector<std::filesystem::path> selected,
                            std::vector<std::filesystem::path>& sourcePaths, DialogControls& controls) {
    if (selected.empty()) return false;
    // The move comes after the empty check, so a cancelled selection keeps the previous list.
    sourcePaths = std::move(selected);
    // One path shows itself; two or more show kMultipleFilesText instead.
    controls.SetFieldText(IDC_SOURCE_PATH,
                          sourcePaths.size() == 1 ? sourcePaths.front().native() : ToNativeText(kMultipleFilesText));
    controls.SetControlVisible(IDC_CONVERSION_READY, false);
    return true;
}

}  // namespace vemox
