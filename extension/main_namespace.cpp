#include "extension/main_namespace.h"

#include "text/py_ref.h"

namespace extension {
namespace {
PyRef mainModule;
}

bool TakeMainModule() {
    PyObject* module = PyImport_AddModule("__main__");  // borrowed
    if (module == nullptr) {
        PyErr_Clear();
        mainModule.Reset();
        return false;
    }
    mainModule = PyRef::Borrow(module);
    return true;
}

PyObject* MainNamespace() { return mainModule ? PyModule_GetDict(mainModule.get()) : nullptr; }

void ReleaseMainModule() { mainModule.Reset(); }

}  // namespace extension
