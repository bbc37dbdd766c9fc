/*
 * Keeps the one application object reachable through a global pointer, finds the module's name,
 * registers restart support, and counts nested wait cursors.
 */
#include "app/framework/application.h"

#include <filesystem>
#include <vector>

namespace vemox {

namespace {
Application* g_current = nullptr;
}

Application::Application() { g_current = this; }

Application::~Application() {
    // Clears the pointer only while it still names this object.
    if (g_current == this) g_current = nullptr;
}

Application* Application::Current() { return g_current; }

void Application::Attach(HINSTANCE instance) {
    m_instance = instance;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(instance, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) break;
        // A length equal to the buffer's size means the name was cut off, so the buffer doubles
        // and the call repeats: 260 becomes 520. A failed call leaves the name empty.
        if (length < buffer.size()) {
            m_name = std::filesystem::path(std::wstring(buffer.data(), length)).stem().native();
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool Application::InitInstance() {
    if (m_restartManagerSupportFlags & kRestartSupport) RegisterApplicationRestart(nullptr, 0);
    return true;
}

void Application::BeginWaitCursor() {
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Only the first begin remembers the cursor to restore.
    if (m_waitCursorCount++ == 0) m_cursorBeforeWait = previous;
}

void Application::EndWaitCursor() {
    // An end without a begin is ignored; the last end restores the remembered cursor, or the arrow
    // if there was none.
    if (m_waitCursorCount == 0) return;
    if (--m_waitCursorCount == 0) SetCursor(m_cursorBeforeWait ? m_cursorBeforeWait : LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace vemox
