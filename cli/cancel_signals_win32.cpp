#include "cli/cancel_signals.h"

#include <windows.h>

#include <atomic>

namespace vemox {
namespace {

CancelRequest g_request;
// Ctrl-C and Ctrl-Break so far. The first cancels; the second is held, so that it cannot end the program
// while the cancelled export's files are being removed; a third ends the program at once.
std::atomic<int> g_received{0};
HANDLE g_runEnded = nullptr;  // manual-reset event, set by NoteRunEnded

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (++g_received >= 3) TerminateProcess(GetCurrentProcess(), kExitInterrupted);
            g_request.Cancel(kExitInterrupted);
            return TRUE;
        case CTRL_CLOSE_EVENT:
            ++g_received;
            g_request.Cancel(kExitTerminated);
            // The system ends the process a few seconds after this returns, or at once if it returns
            // early: first let the batch remove the cancelled file's observation files.
            if (g_runEnded != nullptr) WaitForSingleObject(g_runEnded, 4000);
            TerminateProcess(GetCurrentProcess(), static_cast<UINT>(g_request.ExitStatus()));
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

const CancelRequest& CancelOnSignals() {
    g_runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    return g_request;
}

void AwaitCancelAfterInputEnded(const CancelToken& token) {
    for (int waited = 0; waited < 250 && !token.IsCancelled(); waited += 5) Sleep(5);
}

void NoteRunEnded() {
    if (g_runEnded != nullptr) SetEvent(g_runEnded);
}

// Windows reports a cancelled program by its exit status alone.
void EndAsCancelled(int) {}

}  // namespace vemox
