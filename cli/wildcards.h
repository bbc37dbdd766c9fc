#pragma once
// File arguments with wildcards. A POSIX shell expands `*` and `?` before the program starts; Windows
// leaves that to the program, so the Windows build expands a FILE whose last path component holds
// one into the files (not folders) that match it, in place among the other FILEs, ordered by name
// (ordinal, letter case ignored), each behind the folder part as typed. A pattern that matches
// nothing stays as written, and then fails as a file that cannot be opened.

#include <filesystem>
#include <vector>

namespace vemox {

#ifdef _WIN32
std::vector<std::filesystem::path> ExpandWildcards(std::vector<std::filesystem::path> files);
#else
inline std::vector<std::filesystem::path> ExpandWildcards(std::vector<std::filesystem::path> files) { return files; }
#endif

}  // namespace vemox
