#include "extension/python_library.h"

#include <Python.h>

#ifdef _WIN32

#include <atomic>

#include "extension/python_locations.h"
#include "extension/python_version.h"
#include "platform/win32.h"

// The descriptor of python3.dll's delay-loaded imports, made by dlltool
// (named after the import library; see cmake/WindowsPython.cmake), and the
// start of this DLL's image, to which its addresses are relative.
extern "C" const IMAGE_DELAYLOAD_DESCRIPTOR QUILLON_PYTHON3_DELAY_DESCRIPTOR;
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace extension {
namespace {

// Set by XT_Init's thread; read by whichever thread the host calls in on.
std::atomic<bool> bound = false;

// Every delay-loaded import of python3.dll is resolved and written at once,
// data as well as functions. The delay-load helper binds a function on its
// first call; a data import (Py_None, the exception types) read before that
// would be the address of a stub instead of the object, so the helper is
// never relied on. Nothing is written unless every name resolves.
bool BindAllImports(HMODULE python) {
    auto* image = reinterpret_cast<BYTE*>(&__ImageBase);
    const IMAGE_DELAYLOAD_DESCRIPTOR& imports = QUILLON_PYTHON3_DELAY_DESCRIPTOR;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA64*>(image + imports.ImportNameTableRVA);
    auto* addresses = reinterpret_cast<ULONGLONG*>(image + imports.ImportAddressTableRVA);

    const auto resolve = [&](const IMAGE_THUNK_DATA64& entry) -> FARPROC {
        if (IMAGE_SNAP_BY_ORDINAL64(entry.u1.Ordinal))
            return GetProcAddress(python, reinterpret_cast<LPCSTR>(IMAGE_ORDINAL64(entry.u1.Ordinal)));
        const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(image + entry.u1.AddressOfData);
        return GetProcAddress(python, reinterpret_cast<LPCSTR>(byName->Name));
    };
    for (const auto* entry = names; entry->u1.AddressOfData != 0; ++entry) {
        if (resolve(*entry) == nullptr) return false;
    }
    std::size_t index = 0;
    for (const auto* entry = names; entry->u1.AddressOfData != 0; ++entry, ++index) {
        addresses[index] = reinterpret_cast<ULONGLONG>(resolve(*entry));
    }
    // The helper, should it ever run, finds the library loaded.
    *reinterpret_cast<HMODULE*>(image + imports.ModuleHandleRVA) = python;
    return true;
}

}  // namespace

bool BindPythonLibrary() {
    if (bound) return true;
    // Each python3.dll found is checked before anything is called through
    // the imports: a CPython of 3.10 or later that exports every name used.
    // python3.dll forwards to the versioned library (python3XX.dll) beside it.
    bound = UseFirstPython([](HMODULE python) {
        const auto getVersion = reinterpret_cast<const char* (*)()>(
            reinterpret_cast<void (*)()>(GetProcAddress(python, "Py_GetVersion")));
        if (getVersion != nullptr && VersionAtLeast(getVersion(), 3, 10) && BindAllImports(python)) return true;
        FreeLibrary(python);
        return false;
    });
    return bound;
}

std::u16string PythonSearchDescription() { return DescribePythonSearch(); }

bool PythonRunning() { return bound && Py_IsInitialized() != 0; }

}  // namespace extension

#else

namespace extension {

bool BindPythonLibrary() { return true; }

std::u16string PythonSearchDescription() { return u"the library the extension is linked with"; }

bool PythonRunning() { return Py_IsInitialized() != 0; }

}  // namespace extension

#endif
