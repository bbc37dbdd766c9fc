#include "app/framework/modal_dialog.h"

#include "app/framework/application.h"

namespace vemox {

ModalDialog::ModalDialog(int templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

INT_PTR ModalDialog::DoModal() {
    const Application* application = Application::Current();
    const HINSTANCE instance = application != nullptr ? application->Instance() : GetModuleHandleW(nullptr);
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(m_templateId), m_parent, &ModalDialog::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void ModalDialog::UpdateData(bool saving) {
    DataExchange exchange(m_window, saving);
    DoDataExchange(exchange);
}

void ModalDialog::DoDataExchange(DataExchange&) {}

bool ModalDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void ModalDialog::OnOK() {
    UpdateData(true);
    EndDialog(IDOK);
}

void ModalDialog::OnCancel() { EndDialog(IDCANCEL); }

bool ModalDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

void ModalDialog::EndDialog(INT_PTR result) { ::EndDialog(m_window, result); }

void ModalDialog::SetMessageResult(LRESULT value) { SetWindowLongPtrW(m_window, DWLP_MSGRESULT, value); }

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_window = window;
        return dialog->OnInitDialog() ? TRUE : FALSE;
    }
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    const INT_PTR result = dialog->Dispatch(message, wParam, lParam);
    if (message == WM_NCDESTROY) dialog->m_window = nullptr;
    return result;
}

// A dialog procedure returns TRUE for a message it handled and FALSE to leave it to the system. The
// few messages that carry a value of their own (WM_QUERYDRAGICON, WM_CTLCOLOR..., ...) return it
// directly; every other value goes through SetMessageResult.
INT_PTR ModalDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    if (OnMessage(message, wParam, lParam, result)) return result;
    // The derived dialog may keep its own cursor over a control that works during the wait.
    if (message == WM_SETCURSOR) {
        const Application* application = Application::Current();
        if (application != nullptr && application->IsWaitCursorShown()) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            SetMessageResult(TRUE);
            return TRUE;
        }
    }
    // Enter and Escape arrive as clicks of IDOK and IDCANCEL, also when no such button exists.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDOK: OnOK(); return TRUE;
            case IDCANCEL: OnCancel(); return TRUE;
            default: break;
        }
    }
    return FALSE;
}

}  // namespace vemox
