#include "platform/native_memory.h"

#include <cerrno>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vemox {

bool BringInForWriting(const void* begin, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(kPage - 1);
    if (last <= first) return true;
    // Only a system that does not know the request (before Linux 5.14) says EINVAL; a range no longer
    // held (ENOMEM, EFAULT) just is not brought in.
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
#else
    static_cast<void>(begin);
    static_cast<void>(size);
    return false;
#endif
}

}  // namespace vemox
