#pragma once
// Helpers for tests that read and write real files: a fresh temporary folder per test, whole-file
// reads and writes in binary, and a listing of a folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vemox::test {

// A new empty folder under the system's temporary folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);
// The names of the entries of `folder`, sorted, as UTF-8.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);
// A path from UTF-8 text, wide on Windows.
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace vemox::test
