#include "app/batch_window_adapter.h"

#include <utility>

#include "app/framework/application.h"
#include "app/framework/data_exchange.h"
#include "app/framework/message_box.h"

namespace vemox {
namespace {

// Drops the keys and clicks that wait in the thread's queue.
void DropPendingInput() {
    MSG message;
    for (const auto& [first, last] : {std::pair<UINT, UINT>{WM_KEYFIRST, WM_KEYLAST},
                                      {WM_MOUSEFIRST, WM_MOUSELAST},
                                      {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}})
        while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
        }
}

// Labels and group boxes take no input; disabling them would only grey their text.
bool TakesInput(HWND control) { return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0; }

}  // namespace

NativeString BatchWindowAdapter::GetFieldText(int controlId) { return GetControlText(m_dialog.Window(), controlId); }

// The window stays enabled during a batch, so a box disables it while it is up and enables it again
// when it closes, which also hands the activation back.
void BatchWindowAdapter::ShowInformation(const BatchMessage& message) { ShowMessageBox(message.text, MB_OK); }

bool BatchWindowAdapter::AskYesNo(const BatchMessage& message) {
    return ShowMessageBox(message.text, MB_YESNO | MB_ICONQUESTION) == IDYES;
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
    m_inputEnabled = enabled;
    if (enabled) EnableAgain();
    else DisableAllButCancel();
}

void BatchWindowAdapter::DisableAllButCancel() {
    const HWND window = m_dialog.Window();
    const HWND focus = GetFocus();
    m_focusBeforeBatch = focus != nullptr && IsChild(window, focus) ? focus : nullptr;
    // A disabled control loses the focus and leaves the keys nowhere; they go to the Cancel button
    // instead, where Escape, Enter and Space all cancel.
    const HWND cancel = GetDlgItem(window, IDCANCEL);
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(cancel), TRUE);
    m_disabledForBatch.clear();
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == cancel || !IsWindowEnabled(child) || !TakesInput(child)) continue;
        EnableWindow(child, FALSE);
        m_disabledForBatch.push_back(child);
    }
}

void BatchWindowAdapter::EnableAgain() {
    const HWND window = m_dialog.Window();
    // What the person pressed while the batch ended belongs to the batch: a Cancel button held down, or
    // a second click or Escape on their way, must not become Exit now that the button reads so.
    const HWND capture = GetCapture();
    if (capture != nullptr && IsChild(window, capture)) ReleaseCapture();
    DropPendingInput();

    for (const HWND control : m_disabledForBatch)
        if (IsWindow(control)) EnableWindow(control, TRUE);
    m_disabledForBatch.clear();
    // The focus goes back where it was, or to Convert rather than staying on Exit.
    HWND focus = m_focusBeforeBatch;
    if (focus == nullptr || !IsWindow(focus) || !IsWindowEnabled(focus)) focus = GetDlgItem(window, IDOK);
    if (focus != nullptr) SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    m_focusBeforeBatch = nullptr;
}

// Called between blocks of a conversion: paints what needs painting, lets the system see a living
// window, and lets the Cancel button and Escape through; every other control is disabled meanwhile.
void BatchWindowAdapter::KeepResponsive() {
    const HWND window = m_dialog.Window();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // The dialog's own keys: Escape and Enter become its commands, Tab stays among enabled controls.
        if (window != nullptr && IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace vemox
