#include "xthost/run/loaded_python.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>

namespace xthost {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int FindPython(dl_phdr_info* info, std::size_t, void* data) {
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
    std::string_view name(info->dlpi_name);
    std::size_t slash = name.rfind('/');
    if (!IsPythonLibraryName(slash == std::string_view::npos ? name : name.substr(slash + 1))) return 0;
    *static_cast<std::string*>(data) = info->dlpi_name;
    return 1;
}

}  // namespace

bool IsPythonLibraryName(std::string_view fileName) {
    constexpr std::string_view kStart = "libpython3.";
    if (fileName.substr(0, kStart.size()) != kStart) return false;
    std::size_t at = kStart.size();
    std::size_t digits = at;
    while (at < fileName.size() && IsDigit(fileName[at])) ++at;
    if (at == digits) return false;
    // ABI flags: d (debug), t (free-threaded), m (before 3.8).
    while (at < fileName.size() && (fileName[at] == 'd' || fileName[at] == 't' || fileName[at] == 'm')) ++at;
    std::string_view rest = fileName.substr(at);
    return rest == ".so" || rest.substr(0, 4) == ".so.";
}

std::optional<std::string> VersionWord(const char* text) {
    if (text == nullptr) return std::nullopt;
    constexpr std::size_t kLongest = 32;
    std::string word;
    for (std::size_t i = 0; text[i] != '\0' && text[i] != ' '; ++i) {
        if (i == kLongest) return std::nullopt;
        word += text[i];
    }
    // "3.11.2", "3.13.0rc1", "3.12.0+": a digit first, printable ASCII after.
    if (word.empty() || !IsDigit(word.front())) return std::nullopt;
    for (char c : word) {
        if (c <= ' ' || c > '~') return std::nullopt;
    }
    return word;
}

std::optional<std::string> LoadedPythonVersion() {
    std::string path;
    dl_iterate_phdr(&FindPython, &path);
    if (path.empty()) return std::nullopt;
    // Only a library that is loaded already; its reference is given back.
    void* library = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (library == nullptr) return std::nullopt;
    using GetVersion = const char* (*)();
    auto getVersion = reinterpret_cast<GetVersion>(dlsym(library, "Py_GetVersion"));
    std::optional<std::string> version = getVersion != nullptr ? VersionWord(getVersion()) : std::nullopt;
    dlclose(library);
    return version;
}

namespace {

// The functions of the C API that PythonCallSite uses, from the libpython
// that the X-Tension loaded; all null until it is loaded.
struct PythonApi {
    using Object = void;
    int (*isInitialized)() = nullptr;
    int (*gilStateCheck)() = nullptr;
    void* (*thisThreadState)() = nullptr;
    Object* (*currentFrame)() = nullptr;
    int (*frameLine)(Object*) = nullptr;
    Object* (*frameCode)(Object*) = nullptr;
    Object* (*attribute)(Object*, const char*) = nullptr;
    const char* (*utf8)(Object*) = nullptr;
    void (*decRef)(Object*) = nullptr;
    Object* (*errorOccurred)() = nullptr;
    void (*clearError)() = nullptr;

    bool Found() const { return clearError != nullptr; }
};

template <typename Function>
bool Look(Function& function, const char* name) {
    function = reinterpret_cast<Function>(LoadedPythonSymbol(name));
    return function != nullptr;
}

PythonApi FindPythonApi() {
    PythonApi api;
    bool all = Look(api.isInitialized, "Py_IsInitialized") && Look(api.gilStateCheck, "PyGILState_Check") &&
               Look(api.thisThreadState, "PyGILState_GetThisThreadState") &&
               Look(api.currentFrame, "PyEval_GetFrame") && Look(api.frameLine, "PyFrame_GetLineNumber") &&
               Look(api.frameCode, "PyFrame_GetCode") && Look(api.attribute, "PyObject_GetAttrString") &&
               Look(api.utf8, "PyUnicode_AsUTF8") && Look(api.decRef, "Py_DecRef") &&
               Look(api.errorOccurred, "PyErr_Occurred") && Look(api.clearError, "PyErr_Clear");
    return all ? api : PythonApi{};
}

}  // namespace

std::string PythonCallSite() {
    // Looked up until a libpython is there, then kept (it is never unloaded).
    static PythonApi api;
    if (!api.Found()) api = FindPythonApi();
    if (!api.Found() || api.isInitialized() == 0) return {};
    // The calling thread must hold the GIL: its own thread state, current.
    if (api.thisThreadState() == nullptr || api.gilStateCheck() == 0) return {};
    // An exception on its way up is left alone (the lookup below might set one).
    if (api.errorOccurred() != nullptr) return {};
    void* frame = api.currentFrame();
    if (frame == nullptr) return {};
    const int line = api.frameLine(frame);
    void* code = api.frameCode(frame);
    if (code == nullptr) return {};
    void* fileName = api.attribute(code, "co_filename");
    api.decRef(code);
    std::string site;
    if (fileName != nullptr) {
        const char* text = api.utf8(fileName);
        if (text != nullptr) site = std::filesystem::path(text).filename().string() + ":" + std::to_string(line);
        api.decRef(fileName);
    }
    api.clearError();
    return site;
}

void* LoadedPythonSymbol(const char* name) {
    std::string path;
    dl_iterate_phdr(&FindPython, &path);
    if (path.empty()) return nullptr;
    void* library = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (library == nullptr) return nullptr;
    void* symbol = dlsym(library, name);
    // The X-Tension's own reference keeps it loaded.
    dlclose(library);
    return symbol;
}

}  // namespace xthost
