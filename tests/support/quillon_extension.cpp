/*
 * Wraps dynamic loading on Windows and elsewhere behind the same four helpers, so that the class
 * itself has no platform branches. Constructing it loads the library and looks up the entry points
 * by name; destroying it gives the library back. LoadError is meaningful only directly after a
 * failed Load.
 */
#include "tests/support/quillon_extension.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/utf.h"
#include "platform/win32.h"
#include "tests/support/executable_folder.h"
#else
#include <dlfcn.h>
#endif

namespace testhost {
namespace {

#ifdef _WIN32
void* Load(const std::string& path) {
    return LoadLibraryW(WinText(platform::DecodeUtf8(path).c_str()));
}
void* FindSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void Unload(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::string LoadError() { return "error " + std::to_string(GetLastError()); }
#else
void* Load(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }
void Unload(void* library) { dlclose(library); }
std::string LoadError() { return dlerror(); }
#endif

}  // namespace

#ifdef _WIN32
// The build copies the DLL beside each test host.
std::string QuillonPath() { return platform::EncodeUtf8(ExecutableFolder() + u"\\Quillon.dll"); }
#else
std::string QuillonPath() { return QUILLON_PATH; }
#endif

QuillonExtension::QuillonExtension() : QuillonExtension(QuillonPath()) {}

// ADD_FAILURE records the failure but does not end the test, and a constructor cannot report it
// otherwise. After a failed load library_ stays null, so a test must check Loaded() before it
// calls an entry point.
QuillonExtension::QuillonExtension(const std::string& path) {
    library_ = Load(path);
    if (library_ == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << LoadError();
        return;
    }
    EntryPoints::Resolve([this](const char* name) { return FindSymbol(library_, name); });
    // Only these two are demanded here.
    if (Init == nullptr || Done == nullptr) ADD_FAILURE() << path << " lacks XT_Init or XT_Done";
}

QuillonExtension::~QuillonExtension() {
    if (library_ != nullptr) Unload(library_);
}

}  // namespace testhost
