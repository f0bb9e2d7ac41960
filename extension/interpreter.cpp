#include "extension/interpreter.h"

#include "extension/exports.h"
#include "extension/python_library.h"
#include "platform/win32.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace extension {
namespace {

// The interpreter keeps pointers into this library (the xwf module, its
// functions), so once it runs the library must stay mapped even when the
// host unloads the X-Tension.
void KeepExtensionLoaded() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(reinterpret_cast<const void*>(&XT_Init)), &self);
}

// A host may load the extension with RTLD_LOCAL, which hides libpython's
// symbols from the C extension modules that scripts import; they are made
// global before the interpreter starts.
void MakePythonSymbolsGlobal() {
#ifndef _WIN32
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&Py_Initialize), &info) != 0 && info.dli_fname != nullptr) {
        // The handle is kept on purpose: libpython stays loaded with the interpreter.
        (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
    }
#endif
}

}  // namespace

bool EnsureInterpreterRunning(void (*beforeFirstStart)()) {
    if (PythonRunning()) return true;
    KeepExtensionLoaded();
    MakePythonSymbolsGlobal();
    if (beforeFirstStart != nullptr) beforeFirstStart();
    // The interpreter runs with its own defaults: no program name, home,
    // search path or arguments are set.
    Py_Initialize();
    return Py_IsInitialized() != 0;
}

}  // namespace extension
