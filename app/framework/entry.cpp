// The program's entry point: hands the module to the one application object and starts it. COM is
// initialised for the thread because the file and folder dialogs are COM objects.

#include <windows.h>

#include <objbase.h>

#include "app/framework/application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    framework::Application* application = framework::Application::Current();
    if (application == nullptr) return 1;
    application->Attach(instance);

    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const int exitCode = application->InitInstance() ? application->Run() : 0;
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
