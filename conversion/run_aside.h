#pragma once
// Work for the second core: `RunAside(work)` starts `work` on a thread of its own and returns its
// future, whose get() waits for it and passes on what it threw (and whose destruction waits too, so
// that nothing it uses goes away under it). When no thread can be had, the work is done here and now
// and the future returned is empty (valid() is false).

#include <future>
#include <system_error>

namespace vemox {

template <class Work>
std::future<void> RunAside(Work work) {
    try {
        // The thread gets a copy, so that `work` is still whole when no thread can be had.
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

}  // namespace vemox
