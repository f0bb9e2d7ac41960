#include "tests/support/python_probe.h"

#ifdef _WIN32
#include "extension/interpreter_library.h"
#else
#include <dlfcn.h>
#endif

namespace testhost {
namespace {

// A function of the Python library that Quillon loaded, or null while none is loaded.
template <typename Function>
Function PythonFunction(const char* name) {
#ifdef _WIN32
    // Asked of the versioned library, as the extension asks it: some names
    // (PyRun_SimpleString) are outside the stable ABI that python3.dll exports.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(extension::FindInInterpreterLibrary(name)));
#else
    void* library = dlopen(QUILLON_PYTHON_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(library, name));
    dlclose(library);
    return function;
#endif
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
