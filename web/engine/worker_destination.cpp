/*
 * Hands an observation file's bytes to the worker script through an output handle, gathered into
 * pieces, and creates, names and removes those files through host calls. WorkerDestination::Create
 * turns the handle the script returns into a created file, a taken name or a failure, and gives
 * each created file the shared cancel token. After each host call that may wait, a cancel the page
 * asked for is copied into that token. A failed write or close marks the file failed; later writes
 * are refused and the first error is kept.
 */
#include "web/engine/worker_destination.h"

#include <memory>
#include <utility>

#include "platform/text_codec.h"
#include "web/engine/crc32.h"
#include "web/engine/host.h"

namespace vemox::web {
namespace {

// Bytes go to the script in pieces of this size rather than line by line: a call into the script costs
// far more than a line. Nobody can look into a file before it is closed (the zip is made afterwards, and
// a file picked folder shows what was written only on close), so holding them back hides nothing.
constexpr std::size_t kPieceSize = std::size_t{256} << 10;

class WorkerOutputFile final : public OutputFile {
public:
    // When the host asks for a checksum, every byte accepted by Write is added to a running CRC-32
    // and handed over on close; otherwise the sum stays 0.
    WorkerOutputFile(int handle, CancelToken& cancel) : m_handle(handle), m_cancel(cancel), m_crc(host::WantsCrc()) {
        m_piece.reserve(kPieceSize);
    }
    // An unclosed file is still closed here, so its host handle is released, though the result is
    // lost.
    ~WorkerOutputFile() override {
        if (!m_closed) Close();
    }

    // Example: with 200 KiB held, a 100 KiB write would pass 256 KiB, so the 200 KiB are sent
    // first and the 100 KiB start a new piece; a 300 KiB write is sent as it is, without copying.
    bool Write(std::string_view bytes) override {
        if (m_closed || m_failed) return Refuse();
        if (m_crc) m_sum = ContinueCrc32(m_sum, bytes);
        if (m_piece.size() + bytes.size() <= kPieceSize) {
            m_piece.append(bytes);
            return true;
        }
        if (!Flush()) return false;
        if (bytes.size() >= kPieceSize) return Send(bytes.data(), bytes.size());
        m_piece.append(bytes);
        return true;
    }
    bool Close() override {
        // A second Close repeats the first result without calling the host again.
        if (m_closed) return !m_failed;
        const bool flushed = !m_failed && Flush();
        m_closed = true;
        // The host is told to close even after a failed write, so the handle is always given back.
        const bool closed = host::CloseOutput(m_handle, m_sum);
        PollCancel();
        // A close failure records its error only when no earlier failure did, so the first cause
        // is the one reported.
        if (!closed && !m_failed) Fail();
        return flushed && closed;
    }
    std::string LastError() const override { return m_error; }

private:
    bool Refuse() {
        if (m_error.empty()) m_error = "the file is closed";
        return false;
    }
    bool Flush() {
        if (m_piece.empty()) return true;
        const bool sent = Send(m_piece.data(), m_piece.size());
        m_piece.clear();
        return sent;
    }
    bool Send(const char* bytes, std::size_t size) {
        const bool written = host::WriteOutput(m_handle, bytes, size);
        PollCancel();
        if (!written) Fail();
        return written;
    }
    void Fail() {
        m_failed = true;
        m_error = host::OutputError(m_handle);
    }
    void PollCancel() {
        if (host::CancelRequested()) m_cancel.Cancel();
    }

    int m_handle;
    CancelToken& m_cancel;
    bool m_crc;
    std::uint32_t m_sum = 0;
    std::string m_piece;
    bool m_closed = false;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace

// The round trip through UTF-16 turns bytes that are not UTF-8 into their Windows-1252 characters,
// so the result is always valid UTF-8.
std::string PageFileName(std::string_view nameBytes) {
    return Utf16ToUtf8(Utf8ToUtf16(nameBytes, InvalidByte::Windows1252));
}

Destination::Creation WorkerDestination::Create(std::string_view name) {
    const int handle = host::CreateOutput(PageFileName(name));
    if (host::CancelRequested()) m_cancel.Cancel();
    Creation creation;
    // A non-negative handle is an open output; host::kTaken means the name already exists, so the
    // writer can try its next numbered name.
    if (handle >= 0) {
        creation.status = CreateStatus::Created;
        creation.file = std::make_unique<WorkerOutputFile>(handle, m_cancel);
    } else if (handle == host::kTaken) {
        creation.status = CreateStatus::Taken;
    } else {
        creation.status = CreateStatus::Failed;
        creation.error = host::CreateError();
    }
    return creation;
}

std::filesystem::path WorkerDestination::PathOf(std::string_view name) const {
    return std::filesystem::path(PageFileName(name));
}

bool WorkerDestination::Remove(std::string_view name) {
    const bool removed = host::RemoveOutput(PageFileName(name));
    if (host::CancelRequested()) m_cancel.Cancel();
    return removed;
}

}  // namespace vemox::web
