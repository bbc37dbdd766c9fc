#pragma once
// The main dialog's window as the batch driver and the dialog's rules see it: fields, the ready label,
// message boxes, the wait cursor, and the input switch with message pumping for the length of a batch.

#include "app/framework/modal_dialog.h"
#include "app/model/dialog_controls.h"
#include "batch/platform_operations.h"

class MainDialogWindow final : public PlatformOperations, public DialogControls {
public:
    explicit MainDialogWindow(const framework::ModalDialog& dialog) : m_dialog(dialog) {}

    NativeString GetFieldText(int controlId) override;
    void ShowInformation(const NativeString& text) override;
    bool AskYesNo(const NativeString& text) override;
    void SetControlVisible(int controlId, bool visible) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    void SetFieldText(int controlId, const NativeString& text) override;
    void SetInputEnabled(bool enabled) override;
    void KeepResponsive() override;

private:
    int ShowMessage(const NativeString& text, UINT flags);

    const framework::ModalDialog& m_dialog;
    bool m_inputEnabled = true;
    HWND m_focusBeforeBatch = nullptr;
};
