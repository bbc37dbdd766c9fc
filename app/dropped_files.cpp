/*
 * Turns a shell drop into a list of file paths, leaving folders out, and releases the drop.
 */
#include "app/dropped_files.h"

#include <string>
#include <utility>

namespace vemox {

std::vector<std::filesystem::path> TakeDroppedFiles(HDROP drop) {
    std::vector<std::filesystem::path> paths;
    // The index 0xFFFFFFFF asks for the number of dropped files.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        const UINT length = DragQueryFileW(drop, index, nullptr, 0);
        if (length == 0) continue;
        // The length leaves out the terminating null, so the buffer is one longer; resizing to the
        // copied count removes the null again.
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, index, path.data(), length + 1));
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // A path whose attributes cannot be read is kept.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        paths.emplace_back(std::move(path));
    }
    DragFinish(drop);
    return paths;
}

}  // namespace vemox
