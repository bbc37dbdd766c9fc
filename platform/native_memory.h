#pragma once
// Requests about this process's own memory that the standard library cannot make.

#include <cstddef>

namespace vemox {

// Asks the system to bring in now the pages of [begin, begin + size), memory that is about to be written
// for the first time, so that the writes do not stop at each new page to have it brought in. Only the
// whole pages inside the range are asked for, and nothing in them changes. A range that the process no
// longer holds, or holds otherwise (a buffer that has moved), is passed over or brought in to no harm.
// False where the system has no such request; the pages then come as they are written.
bool BringInForWriting(const void* begin, std::size_t size);
// False where BringInForWriting is known to do nothing, so that nobody need wait for it to say so.
bool CanBringInForWriting();

}  // namespace vemox
