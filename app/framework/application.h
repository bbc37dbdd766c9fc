#pragma once
// The application object: exactly one exists, a global constructed before the entry point runs. The
// entry point hands it the module and calls InitInstance, which runs the program's dialog; the program
// ends when it returns, so a dialog program needs no message loop of its own.

#include <windows.h>

#include <string>

namespace vemox {

class ModalDialog;

class Application {
public:
    // Restart support only: after a crash or an update the system may start the program again.
    static constexpr DWORD kRestartSupport = 1;

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or null before it is constructed.
    static Application* Current();

    // Called once by the entry point. Returns false, as a dialog program does: there is no message loop
    // to enter afterwards.
    virtual bool InitInstance();

    HINSTANCE Instance() const { return m_instance; }
    // The module's file name without folder and extension; the caption of every message box.
    const std::wstring& Name() const { return m_name; }
    ModalDialog* MainWindow() const { return m_mainWindow; }
    void SetMainWindow(ModalDialog* window) { m_mainWindow = window; }
    void SetSettingsKey(const wchar_t* key) { m_settingsKey = key; }
    const std::wstring& SettingsKey() const { return m_settingsKey; }

    // The wait cursor, counted so that nested begin and end pairs work.
    void BeginWaitCursor();
    void EndWaitCursor();
    bool IsWaitCursorShown() const { return m_waitCursorCount > 0; }

    // Only for the entry point.
    void Attach(HINSTANCE instance);

protected:
    DWORD m_restartManagerSupportFlags = 0;

private:
    HINSTANCE m_instance = nullptr;
    std::wstring m_name;
    std::wstring m_settingsKey;
    ModalDialog* m_mainWindow = nullptr;
    int m_waitCursorCount = 0;
    HCURSOR m_cursorBeforeWait = nullptr;
};

}  // namespace vemox
