#pragma once
// Work for the second core. A build without threads (VEMOX_SINGLE_THREADED, for a browser) runs every
// piece of work here, one after the other, and gives the same results.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <future>
#include <mutex>
#include <system_error>

namespace vemox {

#ifdef VEMOX_SINGLE_THREADED
inline constexpr bool kHasSecondThread = false;
#else
inline constexpr bool kHasSecondThread = true;
#endif

// Starts `work` on a thread of its own and returns its future, whose get() waits for it and passes on
// what it threw (and whose destruction waits too, so that nothing it uses goes away under it). When no
// thread can be had, the future returned is empty (valid() is false) and the work is not done.
template <class Work>
std::future<void> TryRunAside(Work work) {
    if constexpr (kHasSecondThread) {
        try {
            // The thread gets a copy, so that `work` is still whole when no thread can be had.
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
        }
    }
    return {};
}

// TryRunAside, but when no thread can be had the work is done here and now (and the future returned is
// empty).
template <class Work>
std::future<void> RunAside(Work work) {
    std::future<void> aside = TryRunAside(work);
    if (!aside.valid()) work();
    return aside;
}

// Runs work(1) on a second thread and work(0) on this one at once, and returns when both have ended,
// passing on what either threw. With `together` false (too little work to share), or without a second
// thread, both run here, work(1) first.
template <class Work>
void OnBothCores(Work&& work, bool together = true) {
    std::future<void> helper;
    if (together) helper = RunAside([&work] { work(1); });
    else work(1);
    work(0);
    if (helper.valid()) helper.get();
}

// Batches 0 to count - 1 on both cores, prepared apart and committed in order: each side takes the next
// batch not yet taken, prepare(side, batch) works it out, then commit(side, batch) hands it on as soon
// as every batch before it is committed, so that one side commits while the other prepares. commit
// returns false to stop: no later batch is committed. Returns how many batches were committed; passes on
// what prepare or commit threw, once both sides have ended.
template <class Prepare, class Commit>
std::size_t InOrderOnBothCores(std::size_t count, Prepare&& prepare, Commit&& commit) {
    std::atomic<std::size_t> nextToTake{0};
    std::mutex turn;
    std::condition_variable committed;
    std::size_t nextToCommit = 0;  // under `turn`
    bool stop = false;             // under `turn`: a commit said so, or the other side threw
    const auto side = [&](int which) {
        try {
            for (std::size_t batch; (batch = nextToTake++) < count;) {
                prepare(which, batch);
                std::unique_lock lock(turn);
                committed.wait(lock, [&] { return nextToCommit == batch || stop; });
                if (stop) return;
                if (!commit(which, batch)) stop = true;
                ++nextToCommit;
                committed.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(turn);
            stop = true;
            committed.notify_all();
            throw;
        }
    };
    OnBothCores(side, count > 1);
    return nextToCommit;
}

}  // namespace vemox
