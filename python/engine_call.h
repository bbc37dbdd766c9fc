#pragma once
// Runs an engine job for a Python caller. The job runs on a thread of its own while the calling thread
// waits with the GIL released, so other Python threads (and other conversions) go on meanwhile. Every
// 100 ms the caller takes the GIL back to run Python's signal handlers (Ctrl-C) and to call the
// progress callable, in its own thread. Nothing of Python reaches the job: it sees a cancel token and
// stores how far it has got, and no Python exception ever crosses engine code.

#include <pybind11/pybind11.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "vemox/cancel_token.h"

namespace vemox {

// How far a job has got, stored by the job's thread and read by the waiting caller.
class SharedProgress {
public:
    void Set(double fraction) noexcept { m_fraction.store(fraction, std::memory_order_relaxed); }
    void Set(std::uint64_t done, std::uint64_t total) noexcept {
        Set(total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total));
    }
    double Fraction() const noexcept { return m_fraction.load(std::memory_order_relaxed); }

private:
    std::atomic<double> m_fraction{0.0};
};

using EngineJob = std::function<void(const CancelToken& cancel, SharedProgress& progress)>;

class EngineCall {
public:
    // `progress`: None or a callable taking the fraction done. `external`: null, or a token that the
    // caller's other threads may cancel.
    EngineCall(pybind11::object progress, std::shared_ptr<const CancelToken> external);

    // Runs `job` to its end. A KeyboardInterrupt from Python's signal handler, or an exception that
    // `progress` raises, cancels the job through its token; once the job has ended (a cancelled
    // conversion has removed its observation files by then) that exception is raised here. A cancel of
    // `external` cancels the job as well, which then reports Cancelled itself. A C++ exception that
    // escaped the job is raised here too, once it has ended.
    void Run(const EngineJob& job);

    // The job converted: `progress` hears 1.0, once, unless its last call had that already.
    void ReportFinished();

private:
    // With the GIL. False once the job must stop.
    bool Poll(double fraction);
    void Report(double fraction);

    pybind11::object m_progress;
    std::shared_ptr<const CancelToken> m_external;
    std::optional<pybind11::error_already_set> m_pending;
    double m_reported = -1.0;
};

}  // namespace vemox
