#include "cli/wildcards.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace vemox {
namespace {

// The names of the files (not folders) that `pattern` matches, in ordinal order with letter case
// ignored, as Windows compares file names.
std::vector<std::wstring> MatchingFiles(const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                    TRUE) == CSTR_LESS_THAN;
    });
    return names;
}

}  // namespace

std::vector<std::filesystem::path> ExpandWildcards(std::vector<std::filesystem::path> files) {
    std::vector<std::filesystem::path> expanded;
    expanded.reserve(files.size());
    for (std::filesystem::path& file : files) {
        const std::wstring& text = file.native();
        // After the last separator, or after the drive of "C:*.tsv"; npos + 1 is the whole argument.
        const std::size_t nameStart = text.find_last_of(L"\\/:") + 1;
        const bool hasWildcard = text.find_first_of(L"*?", nameStart) != std::wstring::npos;
        const std::vector<std::wstring> names = hasWildcard ? MatchingFiles(text) : std::vector<std::wstring>{};
        if (names.empty()) {
            expanded.push_back(std::move(file));
            continue;
        }
        const std::wstring folder = text.substr(0, nameStart);
        for (const std::wstring& name : names) expanded.emplace_back(folder + name);
    }
    return expanded;
}

}  // namespace vemox
