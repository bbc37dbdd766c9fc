#pragma once
// Batches of work handed from one thread, which fills them, to another, which takes them in the same
// order: at most kDepth (2 or more) wait at once, so a side that runs ahead waits for the other instead of
// growing memory. Batches are passed by exchanging their contents, so that the storage of taken
// batches comes back to the filling side and nothing is allocated once the first few went round. Each
// side is woken only when it waits: a wake-up is a system call, and most batches pass without one.
// Batch needs a Clear() that keeps its storage.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace vemox {

template <class Batch, std::size_t kDepth>
class Handoff {
    static_assert(kDepth >= 2);

public:
    // The filling side: hands `batch` over and leaves it empty (with storage of an earlier batch, when
    // one came back). False, with nothing handed, once the taking side has stopped.
    bool Pass(Batch& batch) {
        std::unique_lock lock(m_mutex);
        m_passerWaits = true;
        m_roomFree.wait(lock, [&] { return m_stopped || m_waiting.size() < kDepth; });
        m_passerWaits = false;
        if (m_stopped) return false;
        m_waiting.push_back(std::move(batch));
        if (m_spare.empty()) {
            batch = Batch();
        } else {
            batch = std::move(m_spare.back());
            m_spare.pop_back();
        }
        if (m_takerWaits) m_batchReady.notify_one();
        return true;
    }
    // The filling side: no batch comes after those handed.
    void Close() {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        if (m_takerWaits) m_batchReady.notify_one();
    }

    // The taking side: the next batch into `batch`, whose old contents are cleared and kept for reuse.
    // False once the filling side has closed and every batch was taken.
    bool Take(Batch& batch) {
        batch.Clear();
        std::unique_lock lock(m_mutex);
        m_spare.push_back(std::move(batch));
        m_takerWaits = true;
        m_batchReady.wait(lock, [&] { return m_closed || !m_waiting.empty(); });
        m_takerWaits = false;
        if (m_waiting.empty()) {
            batch = std::move(m_spare.back());
            m_spare.pop_back();
            return false;
        }
        batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        // A filling side that waits for room is woken once half the batches are taken: it then fills
        // several in a row, for one wake-up.
        if (m_passerWaits && m_waiting.size() <= kDepth / 2) m_roomFree.notify_one();
        return true;
    }
    // The taking side: takes nothing more; the filling side's next Pass returns false instead of
    // waiting.
    void Stop() {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_roomFree.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_batchReady;
    std::condition_variable m_roomFree;
    std::deque<Batch> m_waiting;
    std::vector<Batch> m_spare;
    bool m_passerWaits = false;
    bool m_takerWaits = false;
    bool m_closed = false;
    bool m_stopped = false;
};

}  // namespace vemox
