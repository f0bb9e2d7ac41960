// The built-in module xwf, through which scripts reach the host.
#pragma once

#include <Python.h>

// Creates the module: registered under the name "xwf" before the interpreter
// starts, called by the interpreter at the first import.
extern "C" PyObject* PyInit_xwf(void);
