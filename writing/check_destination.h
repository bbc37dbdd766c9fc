#pragma once
// A destination that creates nothing, for a check run: it works out which files a conversion into a
// folder would create now. Each name is looked up on disk the way an exclusive creation would find it
// (free, taken, or impossible with the system's reason), and a name that the run has "created" stays
// taken for every later file of the run, so that names and counters come out as a conversion started
// now would make them. The bytes written are discarded.

#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "vemox/destination.h"

namespace vemox {

// The names that one check run has "created" so far, shared by every file of the run.
class CheckState {
public:
    CheckState() = default;
    CheckState(const CheckState&) = delete;
    CheckState& operator=(const CheckState&) = delete;

    std::size_t ClaimedCount() const { return m_claimed.size(); }

private:
    friend class CheckDestination;
    std::unordered_set<std::filesystem::path::string_type> m_claimed;  // by FileNameKey of the path
};

class CheckDestination final : public Destination {
public:
    // `folder` is used as FolderDestination uses it; `state` outlives this destination.
    CheckDestination(std::filesystem::path folder, CheckState& state) : m_folder(std::move(folder)), m_state(state) {}

    Creation Create(std::string_view name) override;
    std::filesystem::path PathOf(std::string_view name) const override;
    // Forgets a name that this run "created" (a cancelled file's, say), so that it counts as free again.
    bool Remove(std::string_view name) override;

private:
    std::filesystem::path m_folder;
    CheckState& m_state;
};

}  // namespace vemox
