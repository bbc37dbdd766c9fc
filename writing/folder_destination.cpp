#include "vemox/folder_destination.h"

#include "platform/native_file.h"

namespace vemox {
namespace {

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
    creation.status = file.CreateExclusive(PathOf(name));
    if (creation.status == CreateStatus::Failed) {
        creation.error = file.LastError();
    } else if (creation.status == CreateStatus::Created) {
        const FileIdentity identity = file.Identity();
        m_created[std::string(name)] = Created{identity.volume, identity.file, identity.known};
        creation.file = std::make_unique<NativeOutputFile>(std::move(file));
    }
    return creation;
}

std::filesystem::path FolderDestination::PathOf(std::string_view name) const { return JoinFileName(m_folder, name); }

bool FolderDestination::Remove(std::string_view name) {
    const auto created = m_created.find(std::string(name));
    if (created == m_created.end()) return false;
    const FileIdentity identity{created->second.volume, created->second.file, created->second.known};
    m_created.erase(created);
    return RemoveIfSameFile(PathOf(name), identity);
}

}  // namespace vemox
