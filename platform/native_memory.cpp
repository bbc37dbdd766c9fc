#include "platform/native_memory.h"

#include <cerrno>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

// Where the request is known: Linux, with headers that name it.
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
#define VEMOX_BRINGS_IN_FOR_WRITING 1
#else
#define VEMOX_BRINGS_IN_FOR_WRITING 0
#endif

namespace vemox {

bool BringInForWriting(const void* begin, std::size_t size) {
#if VEMOX_BRINGS_IN_FOR_WRITING
    static const auto kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // The whole pages inside the range: from the first page start on, as many as end before its end.
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(begin) % kPage;
    const std::size_t skip = misalignment == 0 ? 0 : kPage - misalignment;
    if (size <= skip || (size - skip) / kPage == 0) return true;
    char* const first = const_cast<char*>(static_cast<const char*>(begin)) + skip;
    // Only a system that does not know the request (before Linux 5.14) says EINVAL; a range no longer
    // held (ENOMEM, EFAULT) just is not brought in.
    return madvise(first, (size - skip) / kPage * kPage, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
#else
    static_cast<void>(begin);
    static_cast<void>(size);
    return false;
#endif
}

bool CanBringInForWriting() { return VEMOX_BRINGS_IN_FOR_WRITING != 0; }

}  // namespace vemox
