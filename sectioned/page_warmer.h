#pragma once
// The pages of growing buffers brought in on the second core, ahead of the writes that would otherwise
// stop at each new page to have it brought in. Where memory is virtualised such a stop costs a few
// microseconds, and the rows and marks of a large "[Event]" section take tens of thousands of new pages
// while the other core, which only reads blocks ahead then, has little to do. Nothing happens where the
// system has no such request or no thread can be had (and no thread is started where it has none).

#include <condition_variable>
#include <cstddef>
#include <future>
#include <mutex>

namespace vemox {

class PageWarmer {
public:
    // How far past what is written a buffer's pages are brought in (never past its capacity).
    static constexpr std::size_t kAhead = std::size_t{4} << 20;
    // Buffers followed at once.
    static constexpr int kBuffers = 2;

    PageWarmer();
    ~PageWarmer();
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    // Buffer `buffer` (below kBuffers) holds `written` bytes at `data` and has room for `capacity`: its
    // next pages are brought in. The data may move later: pages of a block that has moved are passed
    // over (or come along with it).
    void Ahead(int buffer, const void* data, std::size_t written, std::size_t capacity);

private:
    void Work();

    struct Range {
        const char* begin = nullptr;
        std::size_t size = 0;
    };
    std::mutex m_mutex;
    std::condition_variable m_asked;
    Range m_ranges[kBuffers];  // under m_mutex: what is yet to be brought in
    bool m_waits = false;      // under m_mutex
    bool m_stop = false;       // under m_mutex
    std::future<void> m_worker;
};

}  // namespace vemox
