#pragma once
// The one place where the core touches the operating system's files: exclusive creation (so that a
// free name is chosen and claimed in one step), reading a regular file in large blocks, and honest
// reporting of failed writes. Paths are std::filesystem::path, wide on Windows.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vemox/destination.h"

namespace vemox {

// Which file a name stands for: the device and inode on POSIX, the volume and file ID on Windows. Two
// identities are equal only for the same file, whatever names it had.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool known = false;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class NativeFile {
public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    // Creates `path` for writing only if nothing of that name exists; never truncates.
    CreateStatus CreateExclusive(const std::filesystem::path& path);
    // Opens an existing regular file for reading; folders, devices and pipes are refused.
    bool OpenForReading(const std::filesystem::path& path);
    // A second handle for reading the file this object has open (the same file, even if its name now
    // names another), for a thread that reads beside this one: a handle of its own lets both reads go to
    // the system at once where one handle would take them one after the other. False when none can be had.
    bool OpenSecondReader(NativeFile& reader) const;

    bool IsOpen() const { return m_handle != kInvalid; }
    // Writes every byte or reports false.
    bool WriteAll(const char* data, std::size_t size);
    // Reads up to `size` bytes at `offset`: the count read, 0 at the end of the file, -1 on a read
    // error (and `error` says why). It leaves this object as it is, so that two threads may read at once.
    std::int64_t ReadAt(std::uint64_t offset, char* data, std::size_t size, std::string& error) const;
    // The size of the open file, when the system can tell it.
    std::optional<std::uint64_t> Size() const;
    // Closes the file; false when the system reports that the close failed.
    bool Close();
    // The identity of the open file; unknown when the system cannot tell it.
    FileIdentity Identity() const;

    // A short English description of the latest failure of this object, for error details.
    const std::string& LastError() const { return m_lastError; }

private:
    static constexpr std::intptr_t kInvalid = -1;
    std::intptr_t m_handle = kInvalid;
    std::string m_lastError;
};

// What CreateExclusive(path) would do now, without creating anything: Created when it would create
// the file, Taken when something holds the name, Failed (with the system's reason in `error`, worded
// as the creation would word it) when nothing holds it yet it cannot be created. `path` is a folder and
// a name joined by JoinFileName. Only what can be seen beforehand is foreseen: a full disk is not.
CreateStatus ProbeCreate(const std::filesystem::path& path, std::string& error);

// Removes the file at `path` only if it is still the file `identity` names: a file that another
// program put in its place stays. True when it was removed.
bool RemoveIfSameFile(const std::filesystem::path& path, const FileIdentity& identity);

// A key under which two paths are equal when the file system takes them for one name: the path itself
// on POSIX; on Windows, whose names ignore letter case, the path in upper case.
std::filesystem::path::string_type FileNameKey(const std::filesystem::path& path);

// `folder`, the system's separator (the backslash on Windows, the slash elsewhere; none when the folder
// ends in one already) and the file name `nameBytes`, joined as they stand. POSIX names are bytes and pass through
// unchanged; on Windows the bytes are decoded as UTF-8 where they form it and as Windows-1252 elsewhere.
std::filesystem::path JoinFileName(const std::filesystem::path& folder, std::string_view nameBytes);
// The file name `nameBytes` alone as a path, decoded as JoinFileName decodes it.
std::filesystem::path FileNamePath(std::string_view nameBytes);

}  // namespace vemox
