/*
 * Answers creations for a check run by probing the disk and remembering each claimed name in the
 * shared CheckState, handing back an output file that discards its bytes.
 */
#include "writing/check_destination.h"

#include "platform/native_file.h"

namespace vemox {
namespace {

// Takes every byte and keeps none: a check measures names, not contents.
class DiscardedOutputFile final : public OutputFile {
public:
    bool Write(std::string_view) override { return true; }
    bool Close() override { return true; }
    std::string LastError() const override { return {}; }
};

}  // namespace

Destination::Creation CheckDestination::Create(std::string_view name) {
    Creation creation;
    const std::filesystem::path path = PathOf(name);
    auto key = FileNameKey(path);
    // A name this run already claimed counts as taken even though nothing exists on disk, so the
    // counter search moves on as it would after a real creation.
    if (m_state.m_claimed.count(key) != 0) {
        creation.status = CreateStatus::Taken;
        return creation;
    }
    creation.status = ProbeCreate(path, creation.error);
    if (creation.status == CreateStatus::Created) {
        m_state.m_claimed.insert(std::move(key));
        creation.file = std::make_unique<DiscardedOutputFile>();
    }
    return creation;
}

std::filesystem::path CheckDestination::PathOf(std::string_view name) const { return JoinFileName(m_folder, name); }

bool CheckDestination::Remove(std::string_view name) { return m_state.m_claimed.erase(FileNameKey(PathOf(name))) != 0; }

}  // namespace vemox
