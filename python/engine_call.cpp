#include "python/engine_call.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <exception>
#include <mutex>
#include <thread>

namespace py = pybind11;

namespace vemox {
namespace {

// At most about ten progress calls a second, and Ctrl-C is seen within this time.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// Starts `body` on a thread that blocks every asynchronous signal: a signal then always lands on one of
// Python's threads (whose handler only notes it), never interrupting a system call of the engine. The
// threads that the engine starts in turn inherit the mask.
std::thread StartWithSignalsBlocked(std::function<void()> body) {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    for (const int synchronous : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&all, synchronous);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::thread thread;
    try {
        thread = std::thread(std::move(body));
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

}  // namespace

EngineCall::EngineCall(py::object progress, std::shared_ptr<const CancelToken> external)
    : m_progress(std::move(progress)), m_external(std::move(external)) {}

void EngineCall::Run(const EngineJob& job) {
    CancelToken cancel;
    if (m_external && m_external->IsCancelled()) cancel.Cancel();
    SharedProgress progress;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;

    std::thread worker = StartWithSignalsBlocked([&] {
        try {
            job(cancel, progress);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    });
    // Whatever leaves this function, the job is stopped and its thread joined before the locals it
    // uses (and the caller's buffer) go away.
    class Joiner {
    public:
        Joiner(std::thread& worker, CancelToken& cancel) : m_worker(worker), m_cancel(cancel) {}
        Joiner(const Joiner&) = delete;
        Joiner& operator=(const Joiner&) = delete;
        // A thread that cannot be joined still uses this frame: nothing can go on safely after that.
        ~Joiner() {
            if (!m_worker.joinable()) return;
            m_cancel.Cancel();
            try {
                const py::gil_scoped_release released;
                m_worker.join();
            } catch (...) {
                std::terminate();
            }
        }

    private:
        std::thread& m_worker;
        CancelToken& m_cancel;
    };
    const Joiner joiner(worker, cancel);

    bool stopping = false;
    for (;;) {
        {
            const py::gil_scoped_release released;
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, kPollInterval, [&] { return done; })) break;
        }
        if (!stopping && !Poll(progress.Fraction())) {
            stopping = true;
            cancel.Cancel();
        }
    }
    {
        const py::gil_scoped_release released;
        worker.join();
    }
    if (m_pending) {
        py::error_already_set pending = std::move(*m_pending);
        m_pending.reset();
        throw pending;
    }
    if (failure) std::rethrow_exception(failure);
}

bool EngineCall::Poll(double fraction) {
    // Runs Python's handlers of the signals that arrived (only ever on the main thread): Ctrl-C makes
    // the default SIGINT handler raise KeyboardInterrupt.
    if (PyErr_CheckSignals() != 0) {
        m_pending.emplace();
        return false;
    }
    if (m_external && m_external->IsCancelled()) return false;
    if (fraction != m_reported) {
        try {
            Report(fraction);
        } catch (py::error_already_set& error) {
            m_pending.emplace(std::move(error));
            return false;
        }
    }
    return true;
}

void EngineCall::Report(double fraction) {
    m_reported = fraction;
    if (!m_progress.is_none()) m_progress(fraction);
}

void EngineCall::ReportFinished() {
    if (m_reported != 1.0) Report(1.0);
}

}  // namespace vemox
