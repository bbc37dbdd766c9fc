#include "app/dorvi_app.h"

#include <windows.h>

#include <commctrl.h>

#include "app/dorvi_dlg_main.h"

vemox::CDorviApp theApp;

namespace vemox {

CDorviApp::CDorviApp() { m_restartManagerSupportFlags = kRestartSupport; }

bool CDorviApp::InitInstance() {
    INITCOMMONCONTROLSEX commonControls{};
    commonControls.dwSize = sizeof(commonControls);
    commonControls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&commonControls);

    Application::InitInstance();
    // Nothing is stored under the key; it names the program's place among the user's settings.
    SetSettingsKey(L"VemmoxMarvoFileConverter");

    {
        CDorviDlgMain dialog(nullptr);
        SetMainWindow(&dialog);
        dialog.DoModal();  // Convert never closes it; Exit and Escape do
        SetMainWindow(nullptr);
    }
    // The dialog was the program: no message loop follows.
    return false;
}

}  // namespace vemox
