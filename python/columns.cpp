/*
 * Exposes std::vector columns to Python as buffer objects. ColumnOf moves the vector into a Column
 * and casts it to its registered Python type. The buffer handed out points at that vector's data,
 * in one dimension with stride sizeof(T).
 */
#include "python/columns.h"

#include <utility>

namespace py = pybind11;

namespace vemox {
namespace {

template <class T>
struct Column {
    std::vector<T> values;
};

template <class T>
void BindColumn(py::module_& module, const char* name) {
    py::class_<Column<T>>(module, name, py::buffer_protocol(),
                          "A column of numbers that owns its memory; memoryview(), numpy.asarray() and pandas\n"
                          "read it in place. Writable, so that pandas may assign into a frame built on it.")
        .def_buffer([](Column<T>& column) {
            // Points into the vector held by the Python object, and nothing here resizes that
            // vector after it is taken, so views stay on the same memory.
            return py::buffer_info(column.values.data(), static_cast<py::ssize_t>(sizeof(T)),
                                   py::format_descriptor<T>::format(), 1,
                                   {static_cast<py::ssize_t>(column.values.size())},
                                   {static_cast<py::ssize_t>(sizeof(T))}, /*readonly=*/false);
        })
        .def("__len__", [](const Column<T>& column) { return column.values.size(); });
}

template <class T>
py::object TakeColumn(std::vector<T>&& values) {
    return py::cast(Column<T>{std::move(values)});
}

}  // namespace

void BindColumns(py::module_& module) {
    BindColumn<std::int64_t>(module, "Int64Column");
    BindColumn<std::int32_t>(module, "Int32Column");
}

py::object ColumnOf(std::vector<std::int64_t>&& values) { return TakeColumn(std::move(values)); }
py::object ColumnOf(std::vector<std::int32_t>&& values) { return TakeColumn(std::move(values)); }

}  // namespace vemox
