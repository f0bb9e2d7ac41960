#include "xwf/console_streams.h"

#include <Python.h>

#include "text/py_ref.h"

namespace xwf {

#ifdef _WIN32
namespace {

// sys.<name> = open("CONOUT$", "w", buffering=1) when it is None or missing;
// the io module picks its console stream for that device name.
void OpenOnConsoleIfNone(const char* name, PyObject* io) {
    PyObject* current = PySys_GetObject(name);  // borrowed
    if (current != nullptr && current != Py_None) return;
    PyRef stream(PyObject_CallMethod(io, "open", "ssi", "CONOUT$", "w", 1));
    if (stream) PySys_SetObject(name, stream.get());
}

}  // namespace

void OpenNoneStandardStreamsOnConsole() {
    PyRef io(PyImport_ImportModule("io"));
    if (io) {
        OpenOnConsoleIfNone("stdout", io.get());
        OpenOnConsoleIfNone("stderr", io.get());
    }
    PyErr_Clear();
}
#else
void OpenNoneStandardStreamsOnConsole() {}
#endif

}  // namespace xwf
