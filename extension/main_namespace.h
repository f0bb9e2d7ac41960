// The __main__ module that the extension holds while a run lasts, and its
// dictionary, the main namespace: globals and locals of every statement that
// the script runner executes.
#pragma once

#include <Python.h>

namespace extension {

// Takes a reference to __main__; false when the interpreter has none.
bool TakeMainModule();
// The main namespace (borrowed from the held module), or null when none is held.
PyObject* MainNamespace();
// Lets go of the held module.
void ReleaseMainModule();

}  // namespace extension
