/*
 * Compiles source, then evaluates it with one dictionary as globals and locals; null leaves
 * Python's error pending.
 */
#include "extension/run_source.h"

#include "text/py_ref.h"

namespace extension {

PyObject* RunSource(const char* source, int start, PyObject* globalsAndLocals) {
    PyRef code(Py_CompileString(source, "<string>", start));
    if (!code) return nullptr;
    return PyEval_EvalCode(code.get(), globalsAndLocals, globalsAndLocals);
}

}  // namespace extension
