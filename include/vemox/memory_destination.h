#pragma once
// A folder in memory, for tests and fuzzers: the same names and counters as on disk, without the disk.
// It can be given names that others hold already, and made to fail the way a disk that fills up fails.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vemox/destination.h"

namespace vemox {

class MemoryDestination final : public Destination {
public:
    // A file that someone else put there: its name is taken and it must stay as it is.
    void Add(std::string name, std::string bytes = {});
    // From now on at most `bytes` more bytes can be written, in all files together; the write that
    // would pass the limit fails, having written nothing, as on a disk that filled up.
    void LimitWrites(std::uint64_t bytes) { m_writeRoom = bytes; }

    Creation Create(std::string_view name) override;
    std::filesystem::path PathOf(std::string_view name) const override;
    bool Remove(std::string_view name) override;

    // Every file with its bytes, in name order.
    std::map<std::string, std::string> Files() const { return {m_files.begin(), m_files.end()}; }
    // The same without order or copy, for a caller that looks at every file of every run.
    const auto& Entries() const { return m_files; }
    // The names this destination created, in creation order (removed ones included).
    const std::vector<std::string>& CreatedNames() const { return m_created; }

private:
    friend class MemoryOutputFile;

    // Hashed: a conversion may create thousands of files, each looked up by its name first.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> m_files;
    std::vector<std::string> m_created;
    std::optional<std::uint64_t> m_writeRoom;
};

}  // namespace vemox
