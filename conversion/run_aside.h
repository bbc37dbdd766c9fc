#pragma once
// Work for the second core: `RunAside(work)` starts `work` on a thread of its own and returns its
// future, whose get() waits for it and passes on what it threw (and whose destruction waits too, so
// that nothing it uses goes away under it). When no thread can be had, the work is done here and now
// and the future returned is empty (valid() is false).

#include <future>
#include <system_error>
#include <utility>

namespace vemox {

template <class Work>
std::future<void> RunAside(Work&& work) {
    try {
        return std::async(std::launch::async, std::forward<Work>(work));
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

}  // namespace vemox
