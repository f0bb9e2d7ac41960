#include "extension/interpreter_library.h"

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <Python.h>
#include <dlfcn.h>
#endif

namespace extension {

#ifdef _WIN32
// python3.dll forwards to the versioned library (python3XX.dll), which alone
// exports the names outside the stable ABI; a forwarded name's address lies
// in it.
void* FindInInterpreterLibrary(const char* name) {
    HMODULE stable = GetModuleHandleW(L"python3.dll");
    FARPROC known = stable != nullptr ? GetProcAddress(stable, "Py_IsInitialized") : nullptr;
    HMODULE holder = nullptr;
    if (known == nullptr ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(known)), &holder))
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(holder, name));
}
#else
// The library that holds Py_IsInitialized, asked by handle: a library that
// the host loaded privately is not in the global symbol scope.
void* FindInInterpreterLibrary(const char* name) {
    Dl_info holder{};
    if (dladdr(reinterpret_cast<void*>(&Py_IsInitialized), &holder) == 0 || holder.dli_fname == nullptr)
        return nullptr;
    void* library = dlopen(holder.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    void* found = dlsym(library, name);
    // Still loaded: the extension itself depends on it.
    dlclose(library);
    return found;
}
#endif

}  // namespace extension
