/*
 * Looks for CPython on Windows and offers each python3.dll it can load to a caller's test until
 * one is kept. UseFirstPython goes through the folders beside this DLL, the loader's search path
 * and the registry, which is read only once the earlier places have failed. For a folder,
 * LoadFromFolder pairs python3.dll with its versioned library, and the two are kept or given up
 * together. DescribePythonSearch puts the same places into words for an error message.
 */
#include "extension/python_locations.h"

#ifdef _WIN32

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

// The linker's symbol at the start of this DLL's image. Its address serves as the module handle,
// without which GetModuleFileNameW would name the host's executable.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace extension {
namespace {

// The folder of Quillon.dll itself, without the trailing separator.
std::wstring ExtensionFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), path.data(), static_cast<DWORD>(path.size()));
    // GetModuleFileNameW returns the buffer size when it had to cut the path, so that counts as
    // failure too. An empty result makes UseFirstPython skip the folders beside the DLL.
    if (length == 0 || length >= path.size()) return L"";
    path.resize(length);
    const auto separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? L"" : path.substr(0, separator);
}

// The names in a folder that match a pattern, sorted.
std::vector<std::wstring> NamesIn(const std::wstring& folder, const wchar_t* pattern, bool folders) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The minor version in a versioned library's name (python313.dll: 13).
std::optional<long> VersionedMinor(const std::wstring& name) {
    // python3.dll itself, 11 characters long, matches the caller's pattern too and is dropped
    // here. Longer names need digits and then .dll, so python313_d.dll fails below at its
    // underscore.
    if (name.size() <= 11 || _wcsnicmp(name.c_str(), L"python3", 7) != 0) return std::nullopt;
    wchar_t* end = nullptr;
    const long minor = std::wcstol(name.c_str() + 7, &end, 10);
    if (end == name.c_str() + 7 || _wcsicmp(end, L".dll") != 0) return std::nullopt;
    return minor;
}

// python3.dll of a folder, and the versioned library loaded for it.
struct FolderPython {
    HMODULE stable = nullptr;
    HMODULE versioned = nullptr;
};

FolderPython LoadFromFolder(const std::wstring& folder) {
    // The highest versioned library of the folder, should it hold several.
    std::optional<long> newest;
    for (const auto& name : NamesIn(folder, L"python3*.dll", false)) {
        const auto minor = VersionedMinor(name);
        // Compared as numbers: with python39.dll and python313.dll present, 13 beats 9, though
        // python39.dll sorts last as text.
        if (minor && (!newest || *minor > *newest)) newest = minor;
    }
    if (!newest) return {};
    const std::wstring versionedPath = folder + L"\\python3" + std::to_wstring(*newest) + L".dll";
    FolderPython loaded;
    loaded.versioned = LoadLibraryExW(versionedPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (loaded.versioned == nullptr) return {};
    loaded.stable = LoadLibraryExW((folder + L"\\python3.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (loaded.stable == nullptr) {
        // Without python3.dll the versioned library is of no use, so the result holds both handles
        // or neither.
        FreeLibrary(loaded.versioned);
        return {};
    }
    return loaded;
}

struct RegisteredPython {
    long minor;
    int hive;  // 0 the current user, 1 all users
    std::wstring folder;
};

std::optional<std::wstring> InstallPath(HKEY root, const std::wstring& tag) {
    const std::wstring key = L"Software\\Python\\PythonCore\\" + tag + L"\\InstallPath";
    wchar_t value[32768];
    DWORD bytes = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, &type, value, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // Trailing separators go, as LoadFromFolder adds its own; a value of nothing else counts as no
    // folder.
    std::wstring folder(value);
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (folder.empty()) return std::nullopt;
    return folder;
}

// The registered 64-bit installs of 3.10 or later, the one to try first first.
std::vector<RegisteredPython> RegisteredPythons() {
    std::vector<RegisteredPython> found;
    const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    for (int hive = 0; hive < 2; ++hive) {
        HKEY core = nullptr;
        if (RegOpenKeyExW(roots[hive], L"Software\\Python\\PythonCore", 0, KEY_READ | KEY_WOW64_64KEY, &core) !=
            ERROR_SUCCESS)
            continue;
        wchar_t tag[256];
        for (DWORD index = 0;; ++index) {
            // RegEnumKeyExW overwrites length with the size of the name it found, so it is set
            // afresh for each key.
            DWORD length = 256;
            const LONG status = RegEnumKeyExW(core, index, tag, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) break;
            if (status != ERROR_SUCCESS) continue;
            // "3.13" only: "3.13-32" is a 32-bit install, "3.13t" a free-threaded one.
            wchar_t* end = nullptr;
            if (std::wcstol(tag, &end, 10) != 3 || *end != L'.') continue;
            const wchar_t* minorText = end + 1;
            const long minor = std::wcstol(minorText, &end, 10);
            // A tag of 3.9 parses well but is dropped here, since 9 is below 10.
            if (end == minorText || *end != L'\0' || minor < 10) continue;
            if (const auto folder = InstallPath(roots[hive], tag)) found.push_back({minor, hive, *folder});
        }
        RegCloseKey(core);
    }
    // All users' 3.13 comes before the current user's 3.12; the hive decides only between equal
    // minor versions.
    std::stable_sort(found.begin(), found.end(), [](const RegisteredPython& a, const RegisteredPython& b) {
        return a.minor != b.minor ? a.minor > b.minor : a.hive < b.hive;
    });
    return found;
}

}  // namespace

bool UseFirstPython(const std::function<bool(HMODULE)>& use) {
    // A versioned library stays loaded while its python3.dll is in use (the
    // forwarders lead there); a refused one goes again, lest another
    // python3.dll's forwarders find it by name.
    const auto tryFolder = [&](const std::wstring& folder) {
        const FolderPython loaded = LoadFromFolder(folder);
        if (loaded.stable == nullptr) return false;
        if (use(loaded.stable)) return true;
        // When use returns false it has already freed python3.dll, so only the versioned library
        // is left to free. After a success neither is freed.
        FreeLibrary(loaded.versioned);
        return false;
    };

    const std::wstring beside = ExtensionFolder();
    if (!beside.empty()) {
        auto folders = NamesIn(beside, L"python*", true);
        for (auto name = folders.rbegin(); name != folders.rend(); ++name) {
            if (tryFolder(beside + L"\\" + *name)) return true;
        }
    }
    // For a bare name the loader follows its own search order, and no versioned library is loaded
    // beforehand as it is for a folder.
    HMODULE onSearchPath = LoadLibraryW(L"python3.dll");
    if (onSearchPath != nullptr && use(onSearchPath)) return true;
    for (const auto& registered : RegisteredPythons()) {
        if (tryFolder(registered.folder)) return true;
    }
    return false;
}

std::u16string DescribePythonSearch() {
    const std::wstring beside = ExtensionFolder();
    std::u16string text = u"beside Quillon.dll (";
    // wchar_t is 16 bits wide on Windows, so each unit carries over unchanged.
    text.append(beside.begin(), beside.end());
    text += u"\\python*), on the DLL search path (PATH) and in the registry (Software\\Python\\PythonCore)";
    return text;
}

}  // namespace extension

#endif
