#pragma once
// Observation files in a folder on disk, created exclusively: a name that anything holds (a file, a
// folder, a link) is taken, also when another program claimed it a moment ago.

#include <filesystem>

#include "vemox/destination.h"

namespace vemox {

class FolderDestination final : public Destination {
public:
    // `folder` is used as it stands: nothing is trimmed and no separator is added but the one in front
    // of each name.
    explicit FolderDestination(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    Creation Create(std::string_view name) override;
    std::filesystem::path PathOf(std::string_view name) const override;
    bool Remove(std::string_view name) override;

private:
    std::filesystem::path m_folder;
};

}  // namespace vemox
