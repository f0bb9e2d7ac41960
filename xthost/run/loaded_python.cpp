#include "xthost/run/loaded_python.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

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
