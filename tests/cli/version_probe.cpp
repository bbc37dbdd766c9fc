// Prints the version record of a program as the system reads it (GetFileVersionInfoW), which is what
// Explorer's Details tab shows: the fixed file and product versions, then the strings.
//
//     version_probe PROGRAM.exe

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The first call only measures, and its size counts the terminating null, so the string is one
// shorter. A failed call returns 0 and leaves the string empty, and a size of 1, an empty text,
// skips the second call.
std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Each DWORD holds two 16-bit parts, high half first; for example, high 0x00020005 and low
// 0x00000007 print as 2.5.0.7.
void PrintVersion(const char* name, DWORD high, DWORD low) {
    std::printf("%s %lu.%lu.%lu.%lu\n", name, static_cast<unsigned long>(HIWORD(high)),
                static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
                static_cast<unsigned long>(LOWORD(low)));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_probe PROGRAM.exe\n");
        return 2;
    }
    DWORD ignored = 0;
    // A size of 0 means there is no version record or it cannot be read; it is checked only after
    // the empty vector is made.
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<char> record(size);
    if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, record.data())) {
        std::fprintf(stderr, "no version record (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    void* value = nullptr;
    UINT length = 0;
    // The root query returns the fixed block, and one shorter than the structure is treated as
    // missing.
    if (!VerQueryValueW(record.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
        std::fprintf(stderr, "no fixed file information\n");
        return 1;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    PrintVersion("file", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    PrintVersion("product", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"OriginalFilename"}) {
        // Only the one language and code page block named in the key is read, so strings stored
        // under another block show as missing and end the program with status 1.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(record.data(), key.c_str(), &value, &length) || length == 0) {
            std::fprintf(stderr, "no %s\n", Utf8(name).c_str());
            return 1;
        }
        std::printf("%s %s\n", Utf8(name).c_str(), Utf8(static_cast<const wchar_t*>(value)).c_str());
    }
    return 0;
}
