#include "cli/console.h"

// windows.h first: shellapi.h relies on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/text_codec.h"

namespace vemox {
namespace {

HANDLE HandleOf(StandardStream stream) {
    switch (stream) {
        case StandardStream::Input: return GetStdHandle(STD_INPUT_HANDLE);
        case StandardStream::Output: return GetStdHandle(STD_OUTPUT_HANDLE);
        case StandardStream::Error: return GetStdHandle(STD_ERROR_HANDLE);
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// GetConsoleMode succeeds only on a console; _isatty would also say yes for the NUL device.
bool IsTerminal(StandardStream stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(HandleOf(StandardStream::Error), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0) return columns;
    }
    return 80;
}

void PrepareConsole() {
    // The code page belongs to the console window, which outlives us: give the old one back at exit.
    static UINT previousCodePage = GetConsoleOutputCP();
    if (previousCodePage != 0 && previousCodePage != CP_UTF8) {
        SetConsoleOutputCP(CP_UTF8);
        std::atexit([] { SetConsoleOutputCP(previousCodePage); });
    }
    // The same bytes on every platform: LF stays LF in JSON lines and messages.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> CommandLineArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) {
        const std::wstring_view argument(wide[i]);
        // WTF-8: a name that is not valid UTF-16 still names its file when it comes back.
        arguments.push_back(Utf16ToUtf8(
            std::u16string_view(reinterpret_cast<const char16_t*>(argument.data()), argument.size()), true));
    }
    LocalFree(wide);
    return arguments;
}

std::filesystem::path PathFromArgument(const std::string& argument) {
    const std::u16string wide = Utf8ToUtf16(argument, InvalidByte::Replace, true);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

}  // namespace vemox
