#pragma once
// Adapts the main dialog's window for the batch: the prompts (message boxes) and the controls that the
// Convert command works with (fields, the ready label, the wait cursor, and the input switch with
// message pumping for the length of a batch).

#include <vector>

#include "app/framework/modal_dialog.h"
#include "app/model/dialog_controls.h"
#include "batch/batch_prompts.h"

namespace vemox {

class BatchWindowAdapter final : public BatchPrompts, public DialogControls {
public:
    explicit BatchWindowAdapter(const ModalDialog& dialog) : m_dialog(dialog) {}

    // The dialog's boxes show the text alone.
    void ShowInformation(const BatchMessage& message) override;
    bool AskYesNo(const BatchMessage& message) override;

    NativeString GetFieldText(int controlId) override;
    void SetFieldText(int controlId, const NativeString& text) override;
    void SetControlVisible(int controlId, bool visible) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetInputEnabled(bool enabled) override;
    void KeepResponsive() override;

private:
    void DisableAllButCancel();
    void EnableAgain();

    const ModalDialog& m_dialog;
    bool m_inputEnabled = true;
    HWND m_focusBeforeBatch = nullptr;
    // The controls that the batch disabled, and only those: a control disabled by the template stays so.
    std::vector<HWND> m_disabledForBatch;
};

}  // namespace vemox
