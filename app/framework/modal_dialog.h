#pragma once
// A modal dialog from a dialog template, with one plain dialog procedure that dispatches to virtual
// handlers. Enter gives the OK command, Escape and the cancel button the cancel command.

#include <windows.h>

#include "app/framework/data_exchange.h"

namespace vemox {

class ModalDialog {
public:
    ModalDialog(int templateId, HWND parent);
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Runs the dialog until it is ended; returns the result given to EndDialog, or -1 when it could not
    // be created.
    INT_PTR DoModal();
    // The dialog's window while it runs, otherwise null.
    HWND Window() const { return m_window; }

    // Data exchange: saving takes the fields into the members, loading writes the members into the fields.
    void UpdateData(bool saving);

protected:
    virtual void DoDataExchange(DataExchange& exchange);
    // After the controls exist: loads the fields. Returning true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    // Enter or the OK button: saves the fields and ends the dialog.
    virtual void OnOK();
    // Escape or the cancel button: ends the dialog.
    virtual void OnCancel();
    // The derived dialog's own messages. Returns true when it handled `message`, with the dialog
    // procedure's return value in `result` (see DialogProc's rules for which messages return a value
    // directly and which through SetMessageResult).
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

    void EndDialog(INT_PTR result);
    // The result of a message whose value goes through the dialog's message result slot.
    void SetMessageResult(LRESULT value);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    int m_templateId;
    HWND m_parent;
    HWND m_window = nullptr;
};

}  // namespace vemox
