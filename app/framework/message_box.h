#pragma once
// Message boxes of the application: owned by its main window, captioned with its name.

#include <windows.h>

#include <string>

namespace vemox {

// Shows `text` with the MessageBox flags `flags` and returns the answer (IDOK, IDYES, IDNO, ...).
int ShowMessageBox(const std::wstring& text, UINT flags);

}  // namespace vemox
