#pragma once
// Lets a number of threads start a step at the same moment, round after round. std::latch and
// std::barrier would do, but the atomic waits under them can miss a wake-up in mingw-w64's g++ 12
// runtime, and a thread then waits for ever; a mutex and a condition variable do not.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vemox::test {

class StartGate {
public:
    explicit StartGate(int threads) : m_threads(threads) {}

    // Waits until every thread of this round has arrived.
    void ArriveAndWait() {
        std::unique_lock lock(m_mutex);
        const std::uint64_t round = m_round;
        if (++m_arrived == m_threads) {
            m_arrived = 0;
            ++m_round;
            m_allArrived.notify_all();
            return;
        }
        m_allArrived.wait(lock, [&] { return m_round != round; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_allArrived;
    const int m_threads;
    int m_arrived = 0;
    std::uint64_t m_round = 0;
};

}  // namespace vemox::test
