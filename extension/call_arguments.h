// Calls a Python callable with positional arguments held in an array. The
// vector call enters the limited API only with 3.12; below that the
// arguments travel in a tuple.
#pragma once

#include <Python.h>

#include <cstddef>

#include "text/py_ref.h"

namespace extension {

inline PyObject* CallWithTuple(PyObject* callable, PyObject* const* arguments, std::size_t count) {
    PyRef tuple(PyTuple_New(static_cast<Py_ssize_t>(count)));
    if (!tuple) return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        Py_INCREF(arguments[i]);  // the tuple takes it over
        PyTuple_SetItem(tuple.get(), static_cast<Py_ssize_t>(i), arguments[i]);
    }
    return PyObject_Call(callable, tuple.get(), nullptr);
}

#if !defined(Py_LIMITED_API) || Py_LIMITED_API + 0 >= 0x030C0000
#define QUILLON_HAS_VECTOR_CALL 1
inline PyObject* CallWithVector(PyObject* callable, PyObject* const* arguments, std::size_t count) {
    return PyObject_Vectorcall(callable, arguments, count, nullptr);
}
#endif

// A new reference, or null with the error pending.
inline PyObject* CallWithArguments(PyObject* callable, PyObject* const* arguments, std::size_t count) {
#ifdef QUILLON_HAS_VECTOR_CALL
    return CallWithVector(callable, arguments, count);
#else
    return CallWithTuple(callable, arguments, count);
#endif
}

}  // namespace extension
