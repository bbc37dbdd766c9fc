#pragma once
// Observation files in a folder on disk, created exclusively: a name that anything holds (a file, a
// folder, a link) is taken, also when another program claimed it a moment ago. Remove takes away only a
// file that this destination created and that is still in its place: a file that another program put
// under the name meanwhile stays.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vemox/destination.h"

namespace vemox {

class FolderDestination final : public Destination {
public:
    // `folder` is used as it stands: nothing is trimmed, and a separator comes in front of each name
    // unless the folder ends in one.
    explicit FolderDestination(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    Creation Create(std::string_view name) override;
    std::filesystem::path PathOf(std::string_view name) const override;
    bool Remove(std::string_view name) override;

private:
    // A file this destination created, under the hash of its name: a source of many recordings makes
    // tens of thousands, so the names themselves are not kept. Two names with the same hash cost
    // nothing but a try: a file is removed only when it is the one created.
    struct Created {
        std::uint64_t nameHash;
        std::uint64_t volume;
        std::uint64_t file;
        bool known;
        bool removed;
    };

    std::filesystem::path m_folder;
    std::vector<Created> m_created;  // sorted by hash up to m_sorted, in creation order after it
    std::size_t m_sorted = 0;
};

}  // namespace vemox
