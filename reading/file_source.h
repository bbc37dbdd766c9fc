#pragma once
// An export on disk as a ByteSource. It is read in large binary blocks; a file of more than a few
// blocks is read ahead on a thread of its own (ReadAhead), so that taking the bytes from the system
// overlaps with the conversion of the bytes before. Blocks are handed over without being copied again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/native_file.h"
#include "reading/byte_source.h"

namespace vemox {

class ReadAhead;

class FileSource final : public ByteSource {
public:
    static constexpr std::size_t kBlockSize = kSourceBlockSize;
    // Files up to this many blocks are read without a thread.
    static constexpr std::size_t kBlocksWithoutThread = 4;

    FileSource();
    ~FileSource() override;

    // Opens a regular file for reading. False when it cannot be opened or is not a file (a folder, a
    // pipe, a device); OpenError then says why.
    bool Open(const std::filesystem::path& path);
    const std::string& OpenError() const { return m_file.LastError(); }

    std::uint64_t Size() const override { return m_size; }
    bool Take(SourceBlock& block) override;
    void Recycle(std::unique_ptr<char[]> storage) override;
    void RecycleLineEnds(std::vector<std::uint32_t> lineEnds) override;
    void CountLines() override;
    void IndexLines(std::shared_ptr<const LineFilter> filter) override;
    std::string ReadError() const override { return m_readError; }

private:
    NativeFile m_file;
    NativeFile m_threadFile;                 // the read-ahead thread's own handle of the same file
    std::unique_ptr<ReadAhead> m_readAhead;  // reads both; declared after them, so that it stops first
    std::uint64_t m_size = 0;
    std::uint64_t m_delivered = 0;
    bool m_ended = false;
    std::string m_readError;
};

}  // namespace vemox
