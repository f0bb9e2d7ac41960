// The interpreter's own PyObject_Vectorcall, found at run time. The call
// enters the limited API only with 3.12, but CPython exports it under that
// name and signature from 3.11 on, so one build takes it from whichever
// interpreter runs and falls back to a limited call on 3.10.
#pragma once

#include <Python.h>

#include <cstddef>

namespace extension {

using VectorCall = PyObject* (*)(PyObject* callable, PyObject* const* args, std::size_t nargsf, PyObject* kwnames);

// The function in the library that holds the running interpreter; null when
// that interpreter is older than 3.11 or the library lacks the name. Needs a
// bound Python library; asks no running interpreter.
VectorCall FindVectorCall();

}  // namespace extension
