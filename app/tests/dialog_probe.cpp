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
//     exit: <text of the Exit button>
//     exit centre: <x> <y>                          (the Exit button's middle, in screen pixels)
//     enabled controls: <ids of the enabled controls that take input, in tab order>
//     fit: ok | fit: too narrow: ... | fit: cannot measure: ...   (see MeasureFit)
//     window: <caption>: <texts of its static controls>   (each other visible dialog-class window)
//     edit: <caption>: <text>                              (each edit field of such a window)
// With --wait-for it polls until some line contains TEXT; exit status 0 when found, 1 on timeout.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/control_ids.h"

namespace {

const wchar_t kMainCaption[] = L"Keldra Vemox Argent File Converter Tool";

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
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

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

bool IsButtonOfType(HWND window, std::initializer_list<LONG> types) {
    if (ClassOf(window) != L"Button") return false;
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    for (const LONG wanted : types)
        if (type == wanted) return true;
    return false;
}

bool IsPushButton(HWND window) { return IsButtonOfType(window, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}); }

// A static control that shows text (not an icon, a frame or a picture).
bool IsTextLabel(HWND window) {
    if (ClassOf(window) != L"Static") return false;
    const LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

// A control that can take keys or clicks: not a label or a group box.
bool TakesInput(HWND window) { return !(ClassOf(window) == L"Static" || IsButtonOfType(window, {BS_GROUPBOX})); }

// A copy of the program's main dialog, made in this process from the template in the program's own
// file. A font belongs to the process that made it, so the running dialog's font (WM_GETFONT) cannot be
// selected into a DC here; the copy's is made from the same template, at the same resolution. The copy
// stays hidden and carries another caption, so that it is never taken for the program's window.
class DialogCopy {
public:
    explicit DialogCopy(HWND main) {
        DWORD process = 0;
        GetWindowThreadProcessId(main, &process);
        const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
        std::wstring file(MAX_PATH * 4, L'\0');
        DWORD length = static_cast<DWORD>(file.size());
        const bool named = handle != nullptr && QueryFullProcessImageNameW(handle, 0, file.data(), &length);
        if (handle != nullptr) CloseHandle(handle);
        if (!named) {
            m_error = "the program's file is unknown";
            return;
        }
        file.resize(length);
        m_module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (m_module == nullptr) {
            m_error = "cannot load " + ToUtf8(file);
            return;
        }
        m_window = CreateDialogParamW(m_module, MAKEINTRESOURCEW(IDD_MAIN), nullptr, &IgnoreAll, 0);
        if (m_window == nullptr) {
            m_error = "cannot make the dialog from the program's template";
            return;
        }
        SetWindowTextW(m_window, L"dialog_probe's copy");
    }
    ~DialogCopy() {
        if (m_window != nullptr) DestroyWindow(m_window);
        if (m_module != nullptr) FreeLibrary(m_module);
    }
    DialogCopy(const DialogCopy&) = delete;
    DialogCopy& operator=(const DialogCopy&) = delete;

    HWND Window() const { return m_window; }
    const std::string& Error() const { return m_error; }

private:
    static INT_PTR CALLBACK IgnoreAll(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

    HMODULE m_module = nullptr;
    HWND m_window = nullptr;
    std::string m_error;
};

int TextWidth(HWND control, const std::wstring& text) {
    const HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size.cx;
}

int ClientWidth(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.right - client.left;
}

// Whether the current text of every label and push button of the running dialog fits its control in the
// dialog's font: a label's text needs its width, a button's the width of its raised frame on both sides
// and the gap that keeps the text off it (two edges each side). Hidden controls count too.
std::vector<std::string> MeasureFit(HWND main) {
    static DialogCopy copy(main);
    if (copy.Window() == nullptr) return {"fit: cannot measure: " + copy.Error()};
    const std::vector<HWND> running = Children(main);
    const std::vector<HWND> copied = Children(copy.Window());
    if (running.size() != copied.size()) return {"fit: cannot measure: the copy has other controls"};

    const int buttonMargins = 2 * 2 * GetSystemMetrics(SM_CXEDGE);
    std::vector<std::string> lines;
    int measured = 0;
    for (std::size_t index = 0; index < running.size(); ++index) {
        const HWND control = running[index];
        const bool button = IsPushButton(control);
        if (!button && !IsTextLabel(control)) continue;
        const std::string id = std::to_string(GetDlgCtrlID(control));
        const int width = ClientWidth(control);
        if (ClassOf(copied[index]) != ClassOf(control) || ClientWidth(copied[index]) != width)
            return {"fit: cannot measure: control " + id + " is " + std::to_string(width) + " px wide, " +
                    std::to_string(ClientWidth(copied[index])) + " px in the copy"};
        const std::wstring text = TextOf(control);
        if (text.empty()) continue;
        ++measured;
        const int needed = TextWidth(copied[index], text) + (button ? buttonMargins : 0);
        if (needed > width)
            lines.push_back("fit: too narrow: " + id + " \"" + ToUtf8(text) + "\" needs " + std::to_string(needed) +
                            " px, has " + std::to_string(width) + " px");
    }
    if (lines.empty()) lines.push_back("fit: ok, " + std::to_string(measured) + " texts");
    return lines;
}

std::vector<std::string> State() {
    std::vector<std::string> lines;
    const HWND main = FindWindowW(L"#32770", kMainCaption);
    if (main == nullptr) {
        lines.push_back("main: none");
    } else {
        // The texts first: reading one waits until the program handles its messages, which it does only
        // between blocks of a conversion, so the facts read after them are at least as new. The label is
        // set last when a batch ends, so a line "ready: ..." comes with the focus and the enabled controls
        // that the end of the batch left.
        const std::string source = ToUtf8(TextOf(GetDlgItem(main, IDC_SOURCE_PATH)));
        const std::string destination = ToUtf8(TextOf(GetDlgItem(main, IDC_DESTINATION_FOLDER)));
        const HWND ready = GetDlgItem(main, IDC_CONVERSION_READY);
        const std::string readyText = ToUtf8(TextOf(ready));
        const HWND exit = GetDlgItem(main, IDCANCEL);
        const std::string exitText = ToUtf8(TextOf(exit));

        lines.push_back("main: " + ToUtf8(kMainCaption));
        lines.push_back(std::string("enabled: ") + (IsWindowEnabled(main) ? "yes" : "no"));
        GUITHREADINFO thread{};
        thread.cbSize = sizeof(thread);
        int focus = 0;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &thread) && thread.hwndFocus != nullptr &&
            IsChild(main, thread.hwndFocus))
            focus = GetDlgCtrlID(thread.hwndFocus);
        lines.push_back("focus: " + std::to_string(focus));
        lines.push_back("source: " + source);
        lines.push_back("destination: " + destination);
        lines.push_back(std::string("ready: ") + (IsWindowVisible(ready) ? "visible " : "hidden ") + readyText);
        lines.push_back("exit: " + exitText);
        RECT bounds{};
        GetWindowRect(exit, &bounds);
        lines.push_back("exit centre: " + std::to_string((bounds.left + bounds.right) / 2) + " " +
                        std::to_string((bounds.top + bounds.bottom) / 2));
        std::string enabled = "enabled controls:";
        for (HWND child : Children(main))
            if (TakesInput(child) && IsWindowEnabled(child)) enabled += " " + std::to_string(GetDlgCtrlID(child));
        lines.push_back(enabled);
        for (std::string& line : MeasureFit(main)) lines.push_back(std::move(line));
    }
    for (HWND window : TopLevelDialogs()) {
        if (window == main) continue;
        std::wstring caption(256, L'\0');
        caption.resize(static_cast<std::size_t>(GetWindowTextW(window, caption.data(), 256)));
        lines.push_back("window: " + ToUtf8(caption) + ": " + ToUtf8(StaticTexts(window)));
        for (HWND field : EditFields(window))
            lines.push_back("edit: " + ToUtf8(caption) + ": " + ToUtf8(TextOf(field)));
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
