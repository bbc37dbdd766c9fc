#pragma once
// A bytes-like argument held for the length of a call: the engine reads it where it is, through a
// std::string_view, and while it is held a bytearray cannot be resized under the engine.

#include <pybind11/pybind11.h>

#include <string_view>

namespace vemox {

class HeldBuffer {
public:
    // PyBUF_SIMPLE asks for one contiguous run of bytes: a strided memoryview is refused with
    // BufferError, a str or an int with TypeError.
    explicit HeldBuffer(pybind11::handle object) {
        if (PyObject_GetBuffer(object.ptr(), &m_view, PyBUF_SIMPLE) != 0) throw pybind11::error_already_set();
    }
    // With the GIL, on the calling thread, after the engine has ended.
    ~HeldBuffer() { PyBuffer_Release(&m_view); }
    HeldBuffer(const HeldBuffer&) = delete;
    HeldBuffer& operator=(const HeldBuffer&) = delete;

    std::string_view Bytes() const {
        return {static_cast<const char*>(m_view.buf), static_cast<std::size_t>(m_view.len)};
    }

private:
    Py_buffer m_view{};
};

}  // namespace vemox
