/*
 * Wraps a MemoryDestination so that each file it creates counts its Write calls into the shared
 * `writes` field, while creation, paths and removal pass straight through. The count goes up
 * before the write is forwarded, so a write that fails is counted too.
 */
#pragma once
// A destination in memory that counts the writes reaching its files: how many calls the writer makes.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "vemox/destination.h"
#include "vemox/memory_destination.h"

namespace vemox::test {

class WriteCountingDestination final : public Destination {
public:
    Creation Create(std::string_view name) override {
        Creation creation = memory.Create(name);
        // Only a successful creation is wrapped; a creation without a file is returned as it came.
        if (creation.file) creation.file = std::make_unique<CountingFile>(std::move(creation.file), writes);
        return creation;
    }
    std::filesystem::path PathOf(std::string_view name) const override { return memory.PathOf(name); }
    bool Remove(std::string_view name) override { return memory.Remove(name); }

    MemoryDestination memory;
    std::size_t writes = 0;

private:
    class CountingFile final : public OutputFile {
    public:
        CountingFile(std::unique_ptr<OutputFile> file, std::size_t& writes)
            : m_file(std::move(file)), m_writes(writes) {}
        bool Write(std::string_view bytes) override {
            ++m_writes;
            return m_file->Write(bytes);
        }
        bool Close() override { return m_file->Close(); }
        std::string LastError() const override { return m_file->LastError(); }

    private:
        std::unique_ptr<OutputFile> m_file;
        // This refers to the destination's counter, so a file must not outlive its destination.
        std::size_t& m_writes;
    };
};

}  // namespace vemox::test
