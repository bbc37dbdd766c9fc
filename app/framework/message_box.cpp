/*
 * Shows a message box owned by the main window while one is set, and captioned with the
 * application's name.
 */
#include "app/framework/message_box.h"

#include "app/framework/application.h"
#include "app/framework/modal_dialog.h"

namespace vemox {

int ShowMessageBox(const std::wstring& text, UINT flags) {
    const Application* application = Application::Current();
    HWND owner = nullptr;
    const wchar_t* caption = nullptr;
    // Without an application object, both the owner and the caption stay null.
    if (application != nullptr) {
        if (application->MainWindow() != nullptr) owner = application->MainWindow()->Window();
        caption = application->Name().c_str();
    }
    return MessageBoxW(owner, text.c_str(), caption, flags);
}

}  // namespace vemox
