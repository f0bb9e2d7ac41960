// Module lookup: the main executable and the libraries loaded into the
// process stand for Windows modules; their dlopen handles are the HMODULEs.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/utf.h"
#include "platform/win32.h"

namespace {

void* MainProgram() {
    // The main program cannot be unloaded, so one handle serves for good.
    static void* const handle = dlopen(nullptr, RTLD_LAZY);
    return handle;
}

HMODULE AsModule(void* handle) { return static_cast<HMODULE>(handle); }

link_map* LinkMapOf(void* handle) {
    link_map* map = nullptr;
    if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
    return map;
}

enum class Reference { dropped, kept, pinned };

// The name a loaded library was loaded by whose file name (the part after
// the last '/') is the given one; empty when none is. Windows finds a module
// by its file name alone.
std::string LoadedNameWithFileName(const std::string& fileName) {
    struct Search {
        const std::string* wanted;
        std::string found;
    } search{&fileName, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* state = static_cast<Search*>(data);
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::size_t slash = name.rfind('/');
            if (slash == std::string_view::npos || name.substr(slash + 1) != *state->wanted) return 0;
            state->found = name;
            return 1;
        },
        &search);
    return search.found;
}

// dlopen of a loaded library by name (as loaded, or its soname), without
// loading anything new. RTLD_NOLOAD adds a reference, which is given back
// unless the caller keeps one; a pinned library is never unloaded.
void* Reopen(const std::string& name, Reference reference) {
    const int pin = reference == Reference::pinned ? RTLD_NODELETE : 0;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | pin);
    if (handle != nullptr && reference == Reference::dropped) dlclose(handle);
    return handle;
}

// The module named by a UTF-16 name, null for the main program. Windows
// counts a reference for GetModuleHandleExW unless told not to, and none for
// GetModuleHandleW.
HMODULE ModuleNamed(LPCWSTR name, Reference reference) {
    if (name == nullptr) return AsModule(MainProgram());
    const std::string utf8 = platform::EncodeUtf8(std::u16string_view(name, platform::Utf16Length(name)));
    if (utf8.empty()) return nullptr;
    void* handle = Reopen(utf8, reference);
    if (handle == nullptr && utf8.find('/') == std::string::npos) {
        const std::string loadedName = LoadedNameWithFileName(utf8);
        if (!loadedName.empty()) handle = Reopen(loadedName, reference);
    }
    return AsModule(handle);
}

HMODULE ModuleContaining(const void* address, Reference reference) {
    Dl_info info{};
    link_map* map = nullptr;
    if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
        map == nullptr) {
        return nullptr;
    }
    if (map == LinkMapOf(MainProgram())) return AsModule(MainProgram());
    // The link map's own name is what the loader matches a later dlopen
    // against, whatever the current directory has become since.
    return AsModule(Reopen(map->l_name, reference));
}

// Whether a handle is one of the process's loaded objects (a glibc handle is
// the object's link map). The chain is walked inside dl_iterate_phdr, which
// holds the loader's lock, so no dlclose can unlink an entry meanwhile.
bool IsLoadedModule(HMODULE module) {
    struct Search {
        const void* wanted;
        const link_map* first;
        bool found;
    } search{module, LinkMapOf(MainProgram()), false};
    dl_iterate_phdr(
        [](dl_phdr_info*, std::size_t, void* data) {
            auto* state = static_cast<Search*>(data);
            for (const link_map* map = state->first; map != nullptr; map = map->l_next) {
                if (map == state->wanted) state->found = true;
            }
            return 1;
        },
        &search);
    return module != nullptr && search.found;
}

bool IsOrdinal(LPCSTR procName) { return reinterpret_cast<std::uintptr_t>(procName) <= 0xFFFF; }

std::string ModulePath(HMODULE module) {
    if (module == nullptr || static_cast<void*>(module) == MainProgram()) {
        std::string path(256, '\0');
        for (;;) {
            const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
            if (length < 0) return {};
            if (static_cast<std::size_t>(length) < path.size()) {
                path.resize(static_cast<std::size_t>(length));
                return path;
            }
            path.resize(path.size() * 2);
        }
    }
    const link_map* map = LinkMapOf(module);
    return map != nullptr && map->l_name != nullptr ? std::string(map->l_name) : std::string();
}

}  // namespace

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
    try {
        HMODULE module = ModuleNamed(moduleName, Reference::dropped);
        if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
        return module;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module) {
    constexpr DWORD knownFlags = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                                 GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    if (module == nullptr || (flags & ~knownFlags) != 0 ||
        ((flags & GET_MODULE_HANDLE_EX_FLAG_PIN) && (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))) {
        if (module != nullptr) *module = nullptr;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Reference reference = (flags & GET_MODULE_HANDLE_EX_FLAG_PIN)                  ? Reference::pinned
                                : (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) ? Reference::dropped
                                                                                         : Reference::kept;
    try {
        *module = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                      ? ModuleContaining(static_cast<const void*>(moduleNameOrAddress), reference)
                      : ModuleNamed(moduleNameOrAddress, reference);
    } catch (...) {
        *module = nullptr;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (*module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!IsLoadedModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Ordinals do not exist off Windows.
    if (IsOrdinal(procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* address = dlsym(module, procName);
    // dlsym also searches the libraries the module depends on; only a symbol
    // the module defines itself is one of its exports.
    Dl_info info{};
    link_map* definingMap = nullptr;
    if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void**>(&definingMap), RTLD_DL_LINKMAP) == 0 ||
        definingMap == nullptr || definingMap != LinkMapOf(module)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

DWORD WINAPI K32GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size) {
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (fileName == nullptr && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (module != nullptr && !IsLoadedModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    try {
        const std::string path = ModulePath(module);
        if (path.empty()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        const std::u16string units = platform::DecodeUtf8(path);
        if (units.size() < size) {
            std::copy(units.begin(), units.end(), fileName);
            fileName[units.size()] = u'\0';
            return static_cast<DWORD>(units.size());
        }
        // Too small: the name is cut to size units including the NUL.
        if (size != 0) {
            std::copy_n(units.begin(), size - 1, fileName);
            fileName[size - 1] = u'\0';
        }
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}
