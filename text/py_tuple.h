// A tuple of objects held in an array, for the C API calls that take one.
#pragma once

#include <Python.h>

#include "text/py_ref.h"

// A new tuple holding a reference of its own to each item; null with the
// error pending.
inline PyRef TupleOf(PyObject* const* items, Py_ssize_t count) {
    PyRef tuple(PyTuple_New(count));
    if (!tuple) return tuple;
    for (Py_ssize_t i = 0; i < count; ++i) {
        Py_INCREF(items[i]);
        // Steals the reference just taken; cannot fail on a new tuple.
        PyTuple_SetItem(tuple.get(), i, items[i]);
    }
    return tuple;
}
