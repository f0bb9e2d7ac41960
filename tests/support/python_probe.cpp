#include "tests/support/python_probe.h"

#include <dlfcn.h>

namespace testhost {
namespace {

template <typename Function>
Function PythonFunction(const char* name) {
    void* library = dlopen(QUILLON_PYTHON_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(library, name));
    dlclose(library);
    return function;
}

}  // namespace

bool InterpreterRunning() {
    auto isInitialized = PythonFunction<int (*)()>("Py_IsInitialized");
    return isInitialized != nullptr && isInitialized() != 0;
}

bool RunPython(const char* source) {
    auto runSimpleString = PythonFunction<int (*)(const char*)>("PyRun_SimpleString");
    return InterpreterRunning() && runSimpleString != nullptr && runSimpleString(source) == 0;
}

bool ErrorPending() {
    auto errorOccurred = PythonFunction<void* (*)()>("PyErr_Occurred");
    return InterpreterRunning() && errorOccurred != nullptr && errorOccurred() != nullptr;
}

}  // namespace testhost
