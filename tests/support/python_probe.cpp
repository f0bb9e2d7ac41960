#include "tests/support/python_probe.h"

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <dlfcn.h>
#endif

namespace testhost {
namespace {

// A function of the Python library that Quillon loaded, or null while none is loaded.
template <typename Function>
Function PythonFunction(const char* name) {
#ifdef _WIN32
    // Asked of the versioned library that python3.dll forwards to: some
    // names (PyRun_SimpleString) are outside the stable ABI.
    HMODULE stable = GetModuleHandleW(L"python3.dll");
    FARPROC known = stable != nullptr ? GetProcAddress(stable, "Py_IsInitialized") : nullptr;
    HMODULE library = nullptr;
    if (known == nullptr ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(known)), &library))
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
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
