/*
 * Ahead, called from the writing thread, records for each buffer the stretch past what is written,
 * at most kAhead and never past its capacity. The worker started in the constructor takes every
 * pending range, clears them and brings their pages in with the lock released, so a later Ahead
 * may replace a range meanwhile. The destructor sets m_stop and waits for the worker to end.
 */
#include "sectioned/page_warmer.h"

#include <algorithm>

#include "common/second_core.h"
#include "platform/native_memory.h"

namespace vemox {

PageWarmer::PageWarmer() {
    if (CanBringInForWriting()) m_worker = TryRunAside([this] { Work(); });
}

PageWarmer::~PageWarmer() {
    if (!m_worker.valid()) return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_asked.notify_one();
    }
    m_worker.wait();
}

void PageWarmer::Ahead(int buffer, const void* data, std::size_t written, std::size_t capacity) {
    if (!m_worker.valid()) return;
    const std::lock_guard lock(m_mutex);
    const std::size_t room = capacity > written ? capacity - written : 0;
    m_ranges[buffer] = Range{static_cast<const char*>(data) + written, std::min(kAhead, room)};
    // Only a waiting worker needs waking; a busy one sees the new range when it next checks its
    // condition.
    if (m_waits) m_asked.notify_one();
}

void PageWarmer::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_waits = true;
        m_asked.wait(lock, [this] {
            return m_stop || std::any_of(std::begin(m_ranges), std::end(m_ranges),
                                         [](const Range& range) { return range.size > 0; });
        });
        m_waits = false;
        if (m_stop) return;
        Range ranges[kBuffers];
        std::copy(std::begin(m_ranges), std::end(m_ranges), ranges);
        std::fill(std::begin(m_ranges), std::end(m_ranges), Range{});
        lock.unlock();
        // Any failed request sets possible to false, and the worker then ends for good; later
        // Ahead calls only store ranges.
        bool possible = true;
        for (const Range& range : ranges) {
            if (range.size > 0) possible = BringInForWriting(range.begin, range.size) && possible;
        }
        lock.lock();
        // A system without the request will not have it on the next call either.
        if (!possible) return;
    }
}

}  // namespace vemox
