// Allocation for the browser build, which has no exceptions: a failed allocation cannot become the
// std::bad_alloc that the engine turns into a failure of the file (engine.cpp), so the worker script is
// told before the engine stops, and reports the file as the engine would have.
#include <cstdlib>
#include <new>

#include "web/engine/host.h"

namespace {

[[noreturn]] void OutOfMemory() {
    vemox::web::host::OutOfMemory();
    std::abort();
}

void* Allocate(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) OutOfMemory();
    return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
