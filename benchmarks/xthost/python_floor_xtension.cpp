// The embedder's floor in a real run: a native X-Tension that starts CPython
// as Quillon does (Py_Initialize, with site) and, for every item, calls one
// no-op Python function, looked up once, through the vector call with the
// three arguments as new ints. No X-Tension that runs a Python function per
// item can cost the host less; Quillon is measured against it.
#include <Python.h>

#include <cstdint>

#include "text/py_ref.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

PyRef noOp;  // held for the process's life

PyRef NoOpFunction() {
    PyRef globals(PyDict_New());
    if (!globals) return PyRef();
    PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
    PyRef ran(PyRun_String("def XT_ProcessItemEx(item, handle, reserved):\n    pass\n", Py_file_input,
                           globals.get(), globals.get()));
    if (!ran) return PyRef();
    return PyRef::Borrow(PyDict_GetItemString(globals.get(), "XT_ProcessItemEx"));
}

PyRef NewInt(const void* pointer) { return PyRef(PyLong_FromLongLong(reinterpret_cast<std::intptr_t>(pointer))); }

}  // namespace

EXPORT std::int32_t XT_Init(std::uint32_t, std::uint32_t, void*, void*) {
    if (!Py_IsInitialized()) Py_Initialize();
    noOp = NoOpFunction();
    if (!noOp) PyErr_Print();
    return noOp ? 1 : -1;
}
EXPORT std::int32_t XT_Done(void*) { return 0; }
EXPORT std::int32_t XT_Prepare(void*, void*, std::uint32_t, void*) { return 1; }
EXPORT std::int32_t XT_Finalize(void*, void*, std::uint32_t, void*) { return 0; }
EXPORT std::int32_t XT_ProcessItemEx(std::int32_t id, void* item, void* reserved) {
    const PyRef owned[3] = {PyRef(PyLong_FromLongLong(id)), NewInt(item), NewInt(reserved)};
    PyObject* arguments[3] = {owned[0].get(), owned[1].get(), owned[2].get()};
    if (owned[0] && owned[1] && owned[2]) {
        PyRef result(PyObject_Vectorcall(noOp.get(), arguments, 3, nullptr));
        if (!result) PyErr_Clear();
    }
    return 0;
}
EXPORT std::int32_t XT_ProcessSearchHit(void*) { return 0; }
