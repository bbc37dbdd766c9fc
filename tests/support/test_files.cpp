/*
 * Gives tests real files to work on. TempFolder makes a uniquely named folder and removes it, with
 * its contents, on destruction; the free functions write, read and list files in binary and
 * convert names between UTF-8 and paths.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>

#include "platform/text_codec.h"

namespace vemox::test {

TempFolder::TempFolder() {
    static std::atomic<unsigned> sequence{0};
    // The clock count tells runs apart, and the atomic counter tells apart folders made in the
    // same tick, including ones made from different threads.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_path = std::filesystem::temp_directory_path() /
             ("vemox-test-" + std::to_string(stamp) + "-" + std::to_string(sequence++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Errors are swallowed here, because a destructor must not throw.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempFolder::operator/(std::string_view name) const { return m_path / PathFromUtf8(name); }

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after writing, so a failure to open and a failure to write both throw.
    if (!out) throw std::runtime_error("cannot write test file " + PathToUtf8(path));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read test file " + PathToUtf8(path));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(PathToUtf8(entry.path().filename()));
    // directory_iterator gives no set order; sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    // Building the path from a u8string makes the bytes read as UTF-8, whatever the narrow
    // encoding is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace vemox::test
