// The program's entry point: hands the module to the one application object and starts it. COM is
// initialised for the thread because the file and folder dialogs are COM objects.

#include <windows.h>

#include <objbase.h>

#include "app/framework/application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    vemox::Application* application = vemox::Application::Current();
    if (application == nullptr) return 1;
    application->Attach(instance);

    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The dialog is the program: when InitInstance returns, its window has closed and nothing is left.
    application->InitInstance();
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}
