#pragma once
// What the dialog's own rules do to its window: read and set a control's text, show or hide a control,
// the wait cursor, switch input off (all but the Cancel button) while a batch runs and keep the window
// painting and the Cancel button working meanwhile. The Win32 window implements it; tests fake it.

#include "batch/batch_prompts.h"

namespace vemox {

class DialogControls {
public:
    DialogControls() = default;
    virtual ~DialogControls() = default;
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;

    // The current text of a field, by control id.
    virtual NativeString GetFieldText(int controlId) = 0;
    // Sets the text of any control: a field, a label or a button.
    virtual void SetFieldText(int controlId, const NativeString& text) = 0;
    virtual void SetControlVisible(int controlId, bool visible) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Off while a batch runs: every control but the Cancel button (IDCANCEL, which then cancels instead
    // of closing) takes neither keys nor clicks. On again puts the focus back where it was.
    virtual void SetInputEnabled(bool enabled) = 0;
    // Handles what is pending for the window (painting, the Cancel button, Escape) and returns at once.
    virtual void KeepResponsive() = 0;
};

}  // namespace vemox
