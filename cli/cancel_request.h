#pragma once
// A cancel that comes from outside the batch (a signal, a console event): the token that the batch
// watches, and the exit status that the cause asks for. Cancel() may be called from a signal handler:
// it only does lock-free atomic operations.

#include <atomic>

#include "cli/options.h"
#include "vemox/cancel_token.h"

namespace vemox {

class CancelRequest {
public:
    CancelRequest() = default;
    CancelRequest(const CancelRequest&) = delete;
    CancelRequest& operator=(const CancelRequest&) = delete;

    // The first cause decides the exit status.
    void Cancel(int exitStatus) noexcept {
        int none = 0;
        m_exitStatus.compare_exchange_strong(none, exitStatus);
        m_token.Cancel();
    }
    const CancelToken& Token() const noexcept { return m_token; }
    // The status that a cancelled run exits with.
    int ExitStatus() const noexcept {
        const int status = m_exitStatus.load();
        return status != 0 ? status : kExitInterrupted;
    }

private:
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler must be able to cancel");
    CancelToken m_token;
    std::atomic<int> m_exitStatus{0};
};

}  // namespace vemox
