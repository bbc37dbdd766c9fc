/*
 * Reads a file on disk through ReadAhead and hands its blocks on as SourceBlocks. Open resets the
 * state and decides whether ReadAhead gets a second handle for a thread. Take moves each block's
 * buffer and line index into the caller's block and counts the bytes delivered. At the end, Take
 * tells a read error or a shrunken file apart from a clean end. The Recycle calls return buffers
 * to ReadAhead for reuse.
 */
#include "reading/file_source.h"

#include "reading/read_ahead.h"

namespace vemox {

FileSource::FileSource() = default;

FileSource::~FileSource() = default;

bool FileSource::Open(const std::filesystem::path& path) {
    // The old read-ahead is dropped before the handles it reads are closed or reopened.
    m_readAhead.reset();
    m_threadFile.Close();
    m_delivered = 0;
    m_ended = false;
    m_readError.clear();
    if (!m_file.OpenForReading(path)) return false;
    m_size = m_file.Size().value_or(0);
    // A thread reads ahead only where it pays: a file of a few blocks is read as it is needed.
    const bool onThread = m_size > kBlocksWithoutThread * kBlockSize;
    if (!onThread || !m_file.OpenSecondReader(m_threadFile)) m_threadFile.Close();
    m_readAhead = std::make_unique<ReadAhead>(m_file, m_threadFile, kBlockSize, onThread);
    return true;
}

bool FileSource::Take(SourceBlock& block) {
    if (m_ended || !m_readAhead) return false;
    ReadAhead::Block read = m_readAhead->Take();
    // A size of zero is the end of the data, and a negative size is a failed read.
    if (read.size <= 0) {
        m_ended = true;
        if (read.size < 0) {
            m_readError = m_readAhead->ReadError();
            if (m_readError.empty()) m_readError = "a read failed";
        } else if (m_delivered < m_size) {
            // A file that delivers fewer bytes than it had when opened was cut short under us.
            m_readError = "the file became shorter while it was being read";
        }
        return false;
    }
    block.storage = std::move(read.buffer);
    // The data starts kHeadroom bytes into storage, which leaves room in front for a reader to
    // move an unfinished line there.
    block.room = ReadAhead::kHeadroom;
    block.data = block.storage.get() + ReadAhead::kHeadroom;
    block.size = static_cast<std::size_t>(read.size);
    block.lines = read.lines;
    block.indexed = read.indexed;
    block.lineEnds = std::move(read.lineEnds);
    m_delivered += block.size;
    return true;
}

void FileSource::Recycle(std::unique_ptr<char[]> storage) {
    if (m_readAhead && storage) m_readAhead->Recycle(std::move(storage));
}

void FileSource::RecycleLineEnds(std::vector<std::uint32_t> lineEnds) {
    if (m_readAhead && lineEnds.capacity() > 0) m_readAhead->RecycleLineEnds(std::move(lineEnds));
}

void FileSource::IndexLines(std::shared_ptr<const LineFilter> filter) {
    if (m_readAhead) m_readAhead->IndexLines(std::move(filter));
}

void FileSource::CountLines() {
    if (m_readAhead) m_readAhead->CountLines();
}

}  // namespace vemox
