#include "extension/main_namespace.h"

#include "text/py_ref.h"

namespace extension {
namespace {
PyRef mainModule;
// The held module's dictionary, taken once: a module's dictionary is fixed
// for its life, and the per-item calls read it on every item.
PyObject* mainDictionary = nullptr;
}  // namespace

bool TakeMainModule() {
    PyObject* module = PyImport_AddModule("__main__");  // borrowed
    if (module == nullptr) {
        PyErr_Clear();
        ReleaseMainModule();
        return false;
    }
    mainModule = PyRef::Borrow(module);
    mainDictionary = PyModule_GetDict(module);
    return true;
}

PyObject* MainNamespace() { return mainDictionary; }

void ReleaseMainModule() {
    mainDictionary = nullptr;
    mainModule.Reset();
}

}  // namespace extension
