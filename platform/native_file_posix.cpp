/*
 * Carries out NativeFile and its free functions with POSIX calls, handing each path to the system
 * as its native byte string. A descriptor lives in m_handle as an integer, with kInvalid meaning
 * none, and each failure stores strerror's text in m_lastError or in the caller's error string.
 * Creation claims a name with O_EXCL and reports Taken whenever anything stands at the name;
 * ProbeCreate gives the same answer from lstat, so the two agree. Reads use pread at explicit
 * offsets, which lets a duplicated descriptor serve a second thread.
 */
#include "platform/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace vemox {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

CreateStatus NativeFile::CreateExclusive(const std::filesystem::path& path) {
    Close();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        m_handle = fd;
        return CreateStatus::Created;
    }
    // errno is saved first, because strerror and the lstat below may change it.
    const int error = errno;
    m_lastError = ErrnoText(error);
    struct stat info {};
    // Whatever error open gave, lstat sees a name held by anything, a dangling link included, and
    // then Taken sends the caller on to another name instead of a failure.
    if (error == EEXIST || ::lstat(path.c_str(), &info) == 0) return CreateStatus::Taken;
    return CreateStatus::Failed;
}

FileIdentity NativeFile::Identity() const {
    struct stat info {};
    if (!IsOpen() || ::fstat(static_cast<int>(m_handle), &info) != 0) return {};
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

bool RemoveIfSameFile(const std::filesystem::path& path, const FileIdentity& identity) {
    struct stat info {};
    // lstat, not stat: a link put under the name is compared by its own identity, so it never
    // matches the created file.
    if (!identity.known || ::lstat(path.c_str(), &info) != 0) return false;
    if (FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true} !=
        identity)
        return false;
    // POSIX has no removal by identity: between the look and the removal, another program could still
    // rename a file into the name; the window is that of two system calls.
    return ::unlink(path.c_str()) == 0;
}

bool NativeFile::OpenForReading(const std::filesystem::path& path) {
    Close();
    // O_NONBLOCK: opening a pipe that has no writer would otherwise wait for one forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_lastError = ErrnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_lastError = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // O_NONBLOCK has been cleared again by now, so later reads wait for data as ordinary reads do.
    m_handle = fd;
    return true;
}

bool NativeFile::OpenSecondReader(NativeFile& reader) const {
    reader.Close();
    if (!IsOpen()) return false;
    // F_DUPFD_CLOEXEC gives the lowest free descriptor on the same open file; sharing its offset
    // does no harm, because ReadAt reads with pread, which never moves it.
    const int fd = ::fcntl(static_cast<int>(m_handle), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        reader.m_lastError = ErrnoText(errno);
        return false;
    }
    reader.m_handle = fd;
    return true;
}

bool NativeFile::WriteAll(const char* data, std::size_t size) {
    if (!IsOpen()) return false;
    while (size > 0) {
        // A short count is no error: the loop goes on from where the write stopped, and EINTR
        // simply retries.
        ssize_t written = ::write(static_cast<int>(m_handle), data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            m_lastError = ErrnoText(errno);
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::int64_t NativeFile::ReadAt(std::uint64_t offset, char* data, std::size_t size, std::string& error) const {
    if (!IsOpen()) return -1;
    for (;;) {
        // pread leaves the file offset untouched, so this object and its duplicate can read at
        // once from two threads.
        ssize_t got = ::pread(static_cast<int>(m_handle), data, size, static_cast<off_t>(offset));
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        error = ErrnoText(errno);
        return -1;
    }
}

std::optional<std::uint64_t> NativeFile::Size() const {
    struct stat info {};
    if (!IsOpen() || ::fstat(static_cast<int>(m_handle), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool NativeFile::Close() {
    if (!IsOpen()) return true;
    const int result = ::close(static_cast<int>(m_handle));
    // The handle is marked invalid even when close fails, so the destructor never closes the same
    // number twice.
    m_handle = kInvalid;
    if (result != 0) {
        m_lastError = ErrnoText(errno);
        return false;
    }
    return true;
}

CreateStatus ProbeCreate(const std::filesystem::path& path, std::string& error) {
    struct stat info {};
    // Anything at the name, a link included, counts as Taken, as it does in CreateExclusive.
    if (::lstat(path.c_str(), &info) == 0) return CreateStatus::Taken;
    int failure = errno;
    if (failure == ENOENT) {
        // A missing name and a missing folder look alike here; creating needs the folder, writable.
        const std::string& text = path.native();
        const std::size_t slash = text.rfind('/');
        // The folder is the text before the last slash: "out/a.obs" gives "out", "a.obs" gives "."
        // and "/a.obs" gives "/".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
        // stat follows links, so a link to a folder counts as that folder; AT_EACCESS then checks
        // write and search rights by the effective ids, both of which are needed to add an entry.
        const bool folderFound = ::stat(folder.c_str(), &info) == 0;
        if (folderFound && !S_ISDIR(info.st_mode)) failure = ENOTDIR;
        else if (!folderFound || ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) failure = errno;
        else return CreateStatus::Created;
    }
    error = ErrnoText(failure);
    return CreateStatus::Failed;
}

// POSIX compares names byte for byte, so the path is its own key.
std::filesystem::path::string_type FileNameKey(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path FileNamePath(std::string_view nameBytes) { return std::filesystem::path(std::string(nameBytes)); }

std::filesystem::path JoinFileName(const std::filesystem::path& folder, std::string_view nameBytes) {
    std::string joined = folder.native();
    // A folder given with its separator ("results/") gets no second one.
    if (joined.empty() || joined.back() != '/') joined += '/';
    // Folder "results" and name "a.obs" give "results/a.obs"; the name's bytes are appended
    // unchanged.
    joined += nameBytes;
    return std::filesystem::path(std::move(joined));
}

}  // namespace vemox
