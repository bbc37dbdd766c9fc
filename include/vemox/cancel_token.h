#pragma once
// Asks a running conversion to stop. Any thread, and a signal handler, may cancel; the converters look
// at the token at least once per block they read and once per batch of marks they write, so a
// cancelled conversion ends within one block.

#include <atomic>

namespace vemox {

class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Safe from a signal handler: one lock-free store.
    void Cancel() noexcept { m_cancelled.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const noexcept { return m_cancelled.load(std::memory_order_relaxed); }
    // For the next batch, once the cancelled one has ended.
    void Reset() noexcept { m_cancelled.store(false, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler must be able to cancel");
    std::atomic<bool> m_cancelled{false};
};

// A token that nobody cancels; the default where a caller offers none.
inline const CancelToken& NeverCancelled() {
    static const CancelToken never;
    return never;
}

}  // namespace vemox
