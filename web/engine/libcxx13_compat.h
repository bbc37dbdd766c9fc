#pragma once
// Emscripten 3.1.6 (Debian 12) ships libc++ 13, which lacks std::make_unique_for_overwrite; the engine
// uses it for buffers it fills itself. Force-included into every source of the browser build only
// (-include), and nothing once the library has it.

#include <memory>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

// Only the form the engine uses: an array of `count` elements left uninitialised.
template <class T>
unique_ptr<T> make_unique_for_overwrite(size_t count) {
    static_assert(is_unbounded_array_v<T>, "only arrays: make_unique_for_overwrite<char[]>(count)");
    return unique_ptr<T>(new remove_extent_t<T>[count]);
}

}  // namespace std
#endif
