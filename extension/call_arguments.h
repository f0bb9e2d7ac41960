// Calls a Python callable with positional arguments held in an array. The
// vector call enters the limited API only with 3.12; below that the
// interpreter's own is taken when it has one, else the arguments travel in
// an argument list (or a tuple).
#pragma once

#include <Python.h>

#include <cstddef>

#include "extension/vector_call.h"
#include "text/py_ref.h"
#include "text/py_tuple.h"

namespace extension {

// Owns the new references made for one call's arguments and releases them
// together; only the slots in use are touched, since this runs for every
// script on every item.
template <std::size_t kCapacity>
class ArgumentObjects {
public:
    ArgumentObjects() noexcept {}
    ArgumentObjects(const ArgumentObjects&) = delete;
    ArgumentObjects& operator=(const ArgumentObjects&) = delete;
    ~ArgumentObjects() {
        for (std::size_t i = 0; i < count_; ++i) Py_DECREF(objects_[i]);
    }

    // Takes over a new reference; false, keeping nothing, for null or when full.
    bool Add(PyObject* owned) noexcept {
        if (owned == nullptr) return false;
        if (count_ == kCapacity) {
            Py_DECREF(owned);
            return false;
        }
        objects_[count_++] = owned;
        return true;
    }
    PyObject* const* data() const noexcept { return objects_; }
    std::size_t size() const noexcept { return count_; }

private:
    PyObject* objects_[kCapacity];
    std::size_t count_ = 0;
};

inline PyObject* CallWithTuple(PyObject* callable, PyObject* const* arguments, std::size_t count) {
    const PyRef tuple = TupleOf(arguments, static_cast<Py_ssize_t>(count));
    return tuple ? PyObject_Call(callable, tuple.get(), nullptr) : nullptr;
}

// PyObject_CallFunctionObjArgs hands its arguments on as a vector call from
// an array on the stack (CPython 3.8 onwards) and is in the limited API of
// every version: with the count spelled out it costs no tuple.
inline PyObject* CallWithArgumentList(PyObject* callable, PyObject* const* a, std::size_t count) {
    PyObject* const end = nullptr;
    switch (count) {
        case 0: return PyObject_CallFunctionObjArgs(callable, end);
        case 1: return PyObject_CallFunctionObjArgs(callable, a[0], end);
        case 2: return PyObject_CallFunctionObjArgs(callable, a[0], a[1], end);
        case 3: return PyObject_CallFunctionObjArgs(callable, a[0], a[1], a[2], end);
        case 4: return PyObject_CallFunctionObjArgs(callable, a[0], a[1], a[2], a[3], end);
        case 5: return PyObject_CallFunctionObjArgs(callable, a[0], a[1], a[2], a[3], a[4], end);
        case 6: return PyObject_CallFunctionObjArgs(callable, a[0], a[1], a[2], a[3], a[4], a[5], end);
        case 7: return PyObject_CallFunctionObjArgs(callable, a[0], a[1], a[2], a[3], a[4], a[5], a[6], end);
        case 8: return PyObject_CallFunctionObjArgs(callable, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], end);
        case 9:
            return PyObject_CallFunctionObjArgs(callable, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], end);
        default: return CallWithTuple(callable, a, count);
    }
}

#if !defined(Py_LIMITED_API) || Py_LIMITED_API + 0 >= 0x030C0000
#define QUILLON_HAS_VECTOR_CALL 1
inline PyObject* CallWithVector(PyObject* callable, PyObject* const* arguments, std::size_t count) {
    return PyObject_Vectorcall(callable, arguments, count, nullptr);
}
#endif

// A new reference, or null with the error pending. Where the build's API
// lacks the vector call, `running` is the interpreter's own (see
// vector_call.h), or null for the argument list.
inline PyObject* CallWithArguments(PyObject* callable, PyObject* const* arguments, std::size_t count,
                                   [[maybe_unused]] VectorCall running) {
#ifdef QUILLON_HAS_VECTOR_CALL
    return CallWithVector(callable, arguments, count);
#else
    if (running != nullptr) return running(callable, arguments, count, nullptr);
    return CallWithArgumentList(callable, arguments, count);
#endif
}

}  // namespace extension
