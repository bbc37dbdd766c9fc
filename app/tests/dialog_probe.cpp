// Test tool for the GUI test: reports the state of the running dialog program from within the same
// Wine session, because the texts and the ready label cannot be read reliably off a screenshot.
//
//     dialog_probe [--wait-for TEXT] [--timeout SECONDS]
//
// Prints, as UTF-8, one line per fact:
//     main: <caption of the main dialog>            (or "main: none")
//     enabled: yes | no
//     focus: <control id of the focused control, 0 for none>
//     source: <text of the source field>
//     destination: <text of the destination field>
//     ready: visible <text> | ready: hidden <text>
//     window: <caption>: <texts of its static controls>   (each other visible dialog-class window)
//     edit: <caption>: <text>                              (each edit field of such a window)
// With --wait-for it polls until some line contains TEXT; exit status 0 when found, 1 on timeout.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"

namespace {

const wchar_t kMainCaption[] = L"Keldra Vemox Argent File Converter Tool";

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// The text of a window of another process: WM_GETTEXT is carried across, with a time limit.
std::wstring TextOf(HWND window) {
    if (window == nullptr) return {};
    std::vector<wchar_t> buffer(4096, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return L"?";
    return std::wstring(buffer.data(), static_cast<std::size_t>(copied));
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::vector<HWND> TopLevelDialogs() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window) && ClassOf(window) == L"#32770")
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::wstring StaticTexts(HWND window) {
    std::wstring texts;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != L"Static" || !IsWindowVisible(child)) continue;
        const std::wstring text = TextOf(child);
        if (text.empty()) continue;
        if (!texts.empty()) texts += L" ";
        texts += text;
    }
    return texts;
}

std::vector<HWND> EditFields(HWND window) {
    std::vector<HWND> fields;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) -> BOOL {
            if (ClassOf(child) == L"Edit" && IsWindowVisible(child))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&fields));
    return fields;
}

std::vector<std::string> State() {
    std::vector<std::string> lines;
    const HWND main = FindWindowW(L"#32770", kMainCaption);
    if (main == nullptr) {
        lines.push_back("main: none");
    } else {
        lines.push_back("main: " + ToUtf8(kMainCaption));
        lines.push_back(std::string("enabled: ") + (IsWindowEnabled(main) ? "yes" : "no"));
        GUITHREADINFO thread{};
        thread.cbSize = sizeof(thread);
        int focus = 0;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &thread) && thread.hwndFocus != nullptr &&
            IsChild(main, thread.hwndFocus))
            focus = GetDlgCtrlID(thread.hwndFocus);
        lines.push_back("focus: " + std::to_string(focus));
        lines.push_back("source: " + ToUtf8(TextOf(GetDlgItem(main, IDC_SOURCE_PATH))));
        lines.push_back("destination: " + ToUtf8(TextOf(GetDlgItem(main, IDC_DESTINATION_FOLDER))));
        const HWND ready = GetDlgItem(main, IDC_CONVERSION_READY);
        lines.push_back(std::string("ready: ") + (IsWindowVisible(ready) ? "visible " : "hidden ") +
                        ToUtf8(TextOf(ready)));
    }
    for (HWND window : TopLevelDialogs()) {
        if (window == main) continue;
        std::wstring caption(256, L'\0');
        caption.resize(static_cast<std::size_t>(GetWindowTextW(window, caption.data(), 256)));
        lines.push_back("window: " + ToUtf8(caption) + ": " + ToUtf8(StaticTexts(window)));
        for (HWND field : EditFields(window)) lines.push_back("edit: " + ToUtf8(caption) + ": " + ToUtf8(TextOf(field)));
    }
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::string waitFor;
    double timeoutSeconds = 30;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::wstring option = argv[index];
        if (option == L"--wait-for") waitFor = ToUtf8(argv[index + 1]);
        if (option == L"--timeout") timeoutSeconds = _wtof(argv[index + 1]);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::vector<std::string> lines = State();
    while (!waitFor.empty() && !Contains(lines, waitFor) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lines = State();
    }
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return waitFor.empty() || Contains(lines, waitFor) ? 0 : 1;
}
