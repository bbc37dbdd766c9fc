#include "app/batch_window_adapter.h"

#include "app/framework/application.h"
#include "app/framework/data_exchange.h"
#include "app/framework/message_box.h"

namespace vemox {
namespace {

bool IsUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

NativeString BatchWindowAdapter::GetFieldText(int controlId) {
    return GetControlText(m_dialog.Window(), controlId);
}

void BatchWindowAdapter::ShowInformation(const NativeString& text) { ShowMessage(text, MB_OK); }

bool BatchWindowAdapter::AskYesNo(const NativeString& text) {
    return ShowMessage(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A message box disables its owner while it is up and enables it again when it closes, which also
// hands the activation back. So during a batch the window is enabled for the box to take over, and
// disabled again afterwards.
int BatchWindowAdapter::ShowMessage(const NativeString& text, UINT flags) {
    const HWND window = m_dialog.Window();
    if (!m_inputEnabled) EnableWindow(window, TRUE);
    const int answer = ShowMessageBox(text, flags);
    if (!m_inputEnabled) EnableWindow(window, FALSE);
    return answer;
}

void BatchWindowAdapter::SetControlVisible(int controlId, bool visible) {
    ShowWindow(GetDlgItem(m_dialog.Window(), controlId), visible ? SW_SHOW : SW_HIDE);
}

void BatchWindowAdapter::BeginWaitCursor() { Application::Current()->BeginWaitCursor(); }

void BatchWindowAdapter::EndWaitCursor() { Application::Current()->EndWaitCursor(); }

void BatchWindowAdapter::SetFieldText(int controlId, const NativeString& text) {
    SetDlgItemTextW(m_dialog.Window(), controlId, text.c_str());
}

void BatchWindowAdapter::SetInputEnabled(bool enabled) {
    if (enabled == m_inputEnabled) return;
    const HWND window = m_dialog.Window();
    m_inputEnabled = enabled;
    if (!enabled) {
        // Disabling takes the focus away; it goes back to where it was when the batch is over.
        const HWND focus = GetFocus();
        m_focusBeforeBatch = focus != nullptr && IsChild(window, focus) ? focus : nullptr;
        EnableWindow(window, FALSE);
        return;
    }
    EnableWindow(window, TRUE);
    if (m_focusBeforeBatch != nullptr && IsWindow(m_focusBeforeBatch) && IsWindowEnabled(m_focusBeforeBatch))
        SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_focusBeforeBatch), TRUE);
    m_focusBeforeBatch = nullptr;
}

// Called between blocks of a conversion: paints what needs painting and lets the system see a living
// window. Input that arrives meanwhile is dropped (the window is disabled, so there is little of it).
void BatchWindowAdapter::KeepResponsive() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (IsUserInput(message.message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace vemox
