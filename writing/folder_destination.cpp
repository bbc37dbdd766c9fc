/*
 * Creates files in a folder by exclusive creation and records, for each one, a hash of its name
 * and the file's identity. This lets Remove delete only a file this destination created that is
 * still the same file on disk. Records are appended as files are created and sorted by hash on the
 * first removal after any new creation. A removal then walks every record with that hash.
 */
#include "vemox/folder_destination.h"

#include <algorithm>
#include <functional>

#include "platform/native_file.h"

namespace vemox {
namespace {

std::uint64_t NameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }

class NativeOutputFile final : public OutputFile {
public:
    explicit NativeOutputFile(NativeFile file) : m_file(std::move(file)) {}

    bool Write(std::string_view bytes) override { return m_file.WriteAll(bytes.data(), bytes.size()); }
    bool Close() override { return m_file.Close(); }
    std::string LastError() const override { return m_file.LastError(); }

private:
    NativeFile m_file;
};

}  // namespace

Destination::Creation FolderDestination::Create(std::string_view name) {
    NativeFile file;
    Creation creation;
    std::filesystem::path path = PathOf(name);
    // Only Failed carries the system's error; Taken leaves the creation empty so the caller tries
    // the next name.
    creation.status = file.CreateExclusive(path);
    if (creation.status == CreateStatus::Failed) {
        creation.error = file.LastError();
    } else if (creation.status == CreateStatus::Created) {
        const FileIdentity identity = file.Identity();
        m_created.push_back(Created{NameHash(name), identity.volume, identity.file, identity.known, false});
        creation.file = std::make_unique<NativeOutputFile>(std::move(file));
        creation.path = std::move(path);
    }
    return creation;
}

std::filesystem::path FolderDestination::PathOf(std::string_view name) const { return JoinFileName(m_folder, name); }

bool FolderDestination::Remove(std::string_view name) {
    // Removals come after the files were created (a cancelled conversion cleans up): sorted once then.
    if (m_sorted < m_created.size()) {
        std::sort(m_created.begin(), m_created.end(),
                  [](const Created& a, const Created& b) { return a.nameHash < b.nameHash; });
        m_sorted = m_created.size();
    }
    const std::uint64_t hash = NameHash(name);
    auto candidate = std::lower_bound(m_created.begin(), m_created.end(), hash,
                                      [](const Created& created, std::uint64_t key) { return created.nameHash < key; });
    const std::filesystem::path path = PathOf(name);
    // Different names can share a hash, and one name can be created again after a removal, so each
    // record with the hash is tried until RemoveIfSameFile matches. Records already removed are
    // skipped so they cannot match twice.
    for (; candidate != m_created.end() && candidate->nameHash == hash; ++candidate) {
        if (candidate->removed) continue;
        if (RemoveIfSameFile(path, FileIdentity{candidate->volume, candidate->file, candidate->known})) {
            candidate->removed = true;
            return true;
        }
    }
    return false;
}

}  // namespace vemox
