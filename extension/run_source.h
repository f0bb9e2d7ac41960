// Runs Python source text in a namespace, as the interpreter's own
// run-a-string call does: compiled under the file name "<string>", then
// evaluated with the namespace as globals and locals. Written with the
// limited API's compile and evaluate calls, so that one build serves every
// CPython from 3.10 on.
#pragma once

#include <Python.h>

namespace extension {

// start is Py_single_input (a statement; a value other than None goes to
// sys.displayhook) or Py_file_input (a module body). Returns a new reference,
// or null with the error pending.
PyObject* RunSource(const char* source, int start, PyObject* globalsAndLocals);

}  // namespace extension
