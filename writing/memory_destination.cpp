#include "vemox/memory_destination.h"

#include "platform/native_file.h"

namespace vemox {

// Writes into its entry of the destination's map, whose nodes stay where they are while others come
// and go. The destination outlives its files: the engine removes files only after the writer closed them.
class MemoryOutputFile final : public OutputFile {
public:
    MemoryOutputFile(MemoryDestination& destination, std::string& bytes) : m_destination(destination), m_bytes(bytes) {}

    bool Write(std::string_view bytes) override {
        if (m_closed) {
            m_error = "the file is closed";
            return false;
        }
        std::optional<std::uint64_t>& room = m_destination.m_writeRoom;
        if (room && bytes.size() > *room) {
            m_error = "No space left on device";
            return false;
        }
        if (room) *room -= bytes.size();
        m_bytes.append(bytes);
        return true;
    }
    bool Close() override {
        m_closed = true;
        return true;
    }
    std::string LastError() const override { return m_error; }

private:
    MemoryDestination& m_destination;
    std::string& m_bytes;
    bool m_closed = false;
    std::string m_error;
};

void MemoryDestination::Add(std::string name, std::string bytes) { m_files[std::move(name)] = std::move(bytes); }

Destination::Creation MemoryDestination::Create(std::string_view name) {
    Creation creation;
    if (m_files.find(name) != m_files.end()) {
        creation.status = CreateStatus::Taken;
        return creation;
    }
    std::string& bytes = m_files.emplace(std::string(name), std::string()).first->second;
    m_created.emplace_back(name);
    creation.status = CreateStatus::Created;
    creation.file = std::make_unique<MemoryOutputFile>(*this, bytes);
    return creation;
}

// The name alone, as a path without a folder.
std::filesystem::path MemoryDestination::PathOf(std::string_view name) const { return FileNamePath(name); }

bool MemoryDestination::Remove(std::string_view name) {
    const auto file = m_files.find(name);
    if (file == m_files.end()) return false;
    m_files.erase(file);
    return true;
}

}  // namespace vemox
