#include "platform/native_file.h"

#include <windows.h>

#include "platform/text_codec.h"

namespace vemox {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::string SystemErrorText(DWORD error) {
    char buffer[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer, sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == '.'))
        --length;
    if (length == 0) return "system error " + std::to_string(error);
    return std::string(buffer, length);
}

}  // namespace

CreateStatus NativeFile::CreateExclusive(const std::filesystem::path& path) {
    Close();
    // Other programs may read the observation file while it is being written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        m_handle = reinterpret_cast<std::intptr_t>(file);
        return CreateStatus::Created;
    }
    const DWORD error = GetLastError();
    m_lastError = SystemErrorText(error);
    // A folder of that name gives "access denied" rather than "exists": look before calling it free.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return CreateStatus::Taken;
    return CreateStatus::Failed;
}

namespace {

FileIdentity IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return {};
    return FileIdentity{information.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
                        true};
}

}  // namespace

FileIdentity NativeFile::Identity() const {
    if (!IsOpen()) return {};
    return IdentityOf(reinterpret_cast<HANDLE>(m_handle));
}

bool RemoveIfSameFile(const std::filesystem::path& path, const FileIdentity& identity) {
    if (!identity.known) return false;
    // Opened for deletion, the name's file is compared and deleted through one handle: nothing can come
    // between the look and the removal.
    HANDLE file =
        CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool removed = false;
    if (IdentityOf(file) == identity) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        removed = SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
    }
    CloseHandle(file);
    return removed;
}

bool NativeFile::OpenForReading(const std::filesystem::path& path) {
    Close();
    // No sharing restriction: the export may be open in another program meanwhile.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_lastError = SystemErrorText(GetLastError());
        return false;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        m_lastError = "it is not a regular file";
        CloseHandle(file);
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

// A synchronous handle runs one read at a time, whatever offsets the reads name; the reopened handle
// is a file object of its own on the same file.
bool NativeFile::OpenSecondReader(NativeFile& reader) const {
    reader.Close();
    if (!IsOpen()) return false;
    HANDLE file = ReOpenFile(AsHandle(m_handle), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             FILE_FLAG_SEQUENTIAL_SCAN);
    if (file == INVALID_HANDLE_VALUE) {
        reader.m_lastError = SystemErrorText(GetLastError());
        return false;
    }
    reader.m_handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool NativeFile::WriteAll(const char* data, std::size_t size) {
    if (!IsOpen()) return false;
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(AsHandle(m_handle), data, chunk, &written, nullptr) || written == 0) {
            m_lastError = SystemErrorText(GetLastError());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

std::int64_t NativeFile::ReadAt(std::uint64_t offset, char* data, std::size_t size, std::string& error) const {
    if (!IsOpen()) return -1;
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(AsHandle(m_handle), data, chunk, &got, &at)) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_HANDLE_EOF) return 0;
        error = SystemErrorText(failure);
        return -1;
    }
    return got;
}

std::optional<std::uint64_t> NativeFile::Size() const {
    LARGE_INTEGER size{};
    if (!IsOpen() || !GetFileSizeEx(AsHandle(m_handle), &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool NativeFile::Close() {
    if (!IsOpen()) return true;
    const BOOL closed = CloseHandle(AsHandle(m_handle));
    m_handle = kInvalid;
    if (!closed) {
        m_lastError = SystemErrorText(GetLastError());
        return false;
    }
    return true;
}

CreateStatus ProbeCreate(const std::filesystem::path& path, std::string& error) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return CreateStatus::Taken;
    DWORD failure = GetLastError();
    if (failure == ERROR_FILE_NOT_FOUND) {
        // The name is free; creating it also needs the folder before it to be a folder, and a name that
        // the file systems of Windows can hold: 255 UTF-16 units at most. Only creating would say so.
        const std::wstring& text = path.native();
        const std::size_t separator = text.find_last_of(L"\\/");
        const std::wstring folder = separator == std::wstring::npos ? L"." : text.substr(0, separator + 1);
        const std::size_t nameLength = separator == std::wstring::npos ? text.size() : text.size() - separator - 1;
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) failure = GetLastError();
        else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) failure = ERROR_PATH_NOT_FOUND;
        else if (nameLength > 255) failure = ERROR_FILENAME_EXCED_RANGE;
        else return CreateStatus::Created;
    }
    error = SystemErrorText(failure);
    return CreateStatus::Failed;
}

std::filesystem::path::string_type FileNameKey(const std::filesystem::path& path) {
    // The invariant upper case, as the file systems compare names: no user's language decides it.
    const std::wstring& name = path.native();
    const int length = static_cast<int>(name.size());
    std::wstring key(name.size(), L'\0');
    if (length == 0 || LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), length, key.data(), length,
                                     nullptr, nullptr, 0) != length)
        return name;
    return key;
}

std::filesystem::path FileNamePath(std::string_view nameBytes) {
    const std::u16string name = Utf8ToUtf16(nameBytes, InvalidByte::Windows1252);
    return std::filesystem::path(std::wstring(name.begin(), name.end()));
}

std::filesystem::path JoinFileName(const std::filesystem::path& folder, std::string_view nameBytes) {
    std::wstring joined = folder.native();
    // A folder given with its separator ("results\\", "results/") gets no second one.
    if (joined.empty() || (joined.back() != L'\\' && joined.back() != L'/')) joined += L'\\';
    const std::u16string name = Utf8ToUtf16(nameBytes, InvalidByte::Windows1252);
    joined.append(name.begin(), name.end());
    return std::filesystem::path(std::move(joined));
}

}  // namespace vemox
