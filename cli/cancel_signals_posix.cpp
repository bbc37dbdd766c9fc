#include "cli/cancel_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace vemox {
namespace {

CancelRequest g_request;
constexpr int kCancelSignals[] = {SIGINT, SIGTERM};
// Which of kCancelSignals have our handler; read by the handler.
volatile std::sig_atomic_t g_handled[2] = {0, 0};
// Signals that came so far. The first cancels; the second is held, so that it cannot end the program
// while the cancelled export's files are being removed (the program then ends by the first); a third
// ends the program at once, whatever is left.
volatile std::sig_atomic_t g_received = 0;
// Put in place of standard input by a cancel, so that a question that waits, or is about to wait, for
// an answer reads the end of input (No) at once.
int g_emptyInput = -1;

// The default action back in place for `signal`, and the signal sent again: the program ends by it.
void EndBy(int signal) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    ::sigaction(signal, &defaults, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
}

extern "C" void OnCancelSignal(int signal) {
    const int savedErrno = errno;
    const int received = g_received + 1;
    g_received = received;
    if (received == 1) {
        g_request.Cancel(signal == SIGTERM ? kExitTerminated : kExitInterrupted);
        if (g_emptyInput >= 0) ::dup2(g_emptyInput, STDIN_FILENO);
    } else if (received >= 3) {
        EndBy(signal);
    }
    errno = savedErrno;
}

}  // namespace

const CancelRequest& CancelOnSignals() {
    g_emptyInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    struct sigaction action {};
    action.sa_handler = OnCancelSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCancelSignals) sigaddset(&action.sa_mask, signal);
    // No SA_RESTART: a read that waits for an answer returns, so that the batch can end.
    action.sa_flags = 0;
    for (int i = 0; i < 2; ++i) {
        struct sigaction previous {};
        // A background job of a non-interactive shell starts with SIGINT ignored, and keeps it so.
        if (::sigaction(kCancelSignals[i], nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        g_handled[i] = 1;
        ::sigaction(kCancelSignals[i], &action, nullptr);
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    return g_request;
}

void AwaitCancelAfterInputEnded(const CancelToken&) {}

void NoteRunEnded() {}

void EndAsCancelled(int exitStatus) {
    // A shell that runs the program sees it end by the signal, as it sees any program that the signal
    // ends: a loop or make around it stops too.
    std::fflush(nullptr);
    EndBy(exitStatus - 128);
}

}  // namespace vemox
