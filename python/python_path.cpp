/*
 * Converts paths and engine text to and from Python objects through the file system's encoding.
 */
#include "python/python_path.h"

#include "platform/text_codec.h"

namespace py = pybind11;

namespace vemox {

std::filesystem::path PathFromPython(py::handle object) {
    PyObject* encoded = nullptr;
    // On success `encoded` is a new bytes reference, which reinterpret_steal takes over; on
    // failure Python's error is already set.
    if (PyUnicode_FSConverter(object.ptr(), &encoded) == 0) throw py::error_already_set();
    const auto bytes = py::reinterpret_steal<py::bytes>(encoded);
    return std::filesystem::path(static_cast<std::string>(bytes));
}

py::str PathToPython(const std::filesystem::path& path) {
    const std::string& native = path.native();
    // Uses the file system encoding and error handler, so undecodable bytes come back escaped.
    PyObject* text = PyUnicode_DecodeFSDefaultAndSize(native.data(), static_cast<Py_ssize_t>(native.size()));
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

py::str TextToPython(std::string_view text) {
    const std::string valid = SanitizeUtf8(text);
    return {valid.data(), valid.size()};
}

}  // namespace vemox
