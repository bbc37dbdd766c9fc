#pragma once
// What the dialog's own rules do to its window, beyond the operations that the batch driver needs: set
// a field's text, show or hide a control, switch input off while a batch runs and keep the window
// painting meanwhile. The Win32 dialog implements it; tests fake it.

#include "batch/platform_operations.h"

class DialogControls {
public:
    virtual ~DialogControls() = default;

    virtual void SetFieldText(int controlId, const NativeString& text) = 0;
    virtual void SetControlVisible(int controlId, bool visible) = 0;
    // Off while a batch runs: the window then takes neither keys nor clicks.
    virtual void SetInputEnabled(bool enabled) = 0;
    // Handles what is pending for the window (painting above all) and returns at once.
    virtual void KeepResponsive() = 0;
};
