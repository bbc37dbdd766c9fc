#pragma once
// What the batch driver needs of the window it runs in. The Win32 dialog and the command-line front end
// each supply their own; tests supply a fake. Texts are native strings (UTF-16 on Windows, bytes
// elsewhere), the same type as the paths they may hold.

#include <filesystem>

using NativeString = std::filesystem::path::string_type;

class PlatformOperations {
public:
    virtual ~PlatformOperations() = default;

    // The current text of a field, by control id (IDC_SOURCE_PATH, IDC_DESTINATION_FOLDER).
    virtual NativeString GetFieldText(int controlId) = 0;
    // An information box: one OK button, no icon. Returns when it has been dismissed.
    virtual void ShowInformation(const NativeString& text) = 0;
    // A question box with Yes and No. True only when the answer is Yes.
    virtual bool AskYesNo(const NativeString& text) = 0;
    virtual void SetControlVisible(int controlId, bool visible) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};
