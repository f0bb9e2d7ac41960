#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "case_name.h"
#include "platform/win32.h"
#include "temp_folder.h"
#include "wine.h"

#ifdef _WIN32
#define HOST_EXPORT extern "C" __declspec(dllexport)
#else
#include <dlfcn.h>
#define HOST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// A function of the host (this executable), as the extension looks it up.
HOST_EXPORT int StandInTestHostFunction() { return 7; }

namespace {

namespace fs = std::filesystem;
using ProbeFunction = int (*)();

fs::path ExecutablePath() {
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    return fs::path(std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH)));
#else
    return fs::read_symlink("/proc/self/exe");
#endif
}

// Loading and unloading a library the system's own way: the stand-in has
// no LoadLibrary, the extension never loads one.
#ifdef _WIN32
void* Load(const fs::path& path, bool = false) { return LoadLibraryW(path.c_str()); }
void Unload(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
void* Symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
bool IsLoaded(const fs::path& path) {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path.c_str(), &module) != 0;
}
#else
// global: the library's names join the main program's lookup scope.
void* Load(const fs::path& path, bool global = false) {
    return dlopen(path.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
}
void Unload(void* library) { dlclose(library); }
void* Symbol(void* library, const char* name) { return dlsym(library, name); }
bool IsLoaded(const fs::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}
#endif

// A private copy of the probe library (built beside this executable), so
// that each test loads and unloads an object of its own.
class ProbeCopy {
public:
    // Each copy has a name of its own: a library found through the main
    // program's scope stays loaded for good, and must not be taken for a
    // later copy.
    explicit ProbeCopy(const fs::path& fileName = UniqueName()) : path_(folder_.Path() / fileName) {
        fs::copy_file(ExecutablePath().parent_path() / PLATFORM_TEST_PROBE, path_);
    }
    const fs::path& Path() const { return path_; }

private:
    static fs::path UniqueName() {
        static int copies = 0;
        return "libprobe_copy" + std::to_string(++copies) + fs::path(PLATFORM_TEST_PROBE).extension().string();
    }

    TempFolder folder_;
    fs::path path_;
};

LPCWSTR AddressArgument(const void* address) { return static_cast<LPCWSTR>(address); }

TEST(ModuleLookup, MainExecutableExportsItsOwnSymbols) {
    HMODULE host = GetModuleHandleW(nullptr);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(host, "StandInTestHostFunction")),
              reinterpret_cast<void*>(&StandInTestHostFunction));
}

TEST(ModuleLookup, SymbolsOfLoadedLibrariesDoNotCountForTheMainExecutable) {
    ProbeCopy probe;
    void* library = Load(probe.Path(), true);
    ASSERT_NE(library, nullptr);
#ifndef _WIN32
    // Both names are reachable through the main program's dlsym scope.
    ASSERT_NE(dlsym(RTLD_DEFAULT, "ProbeLibraryFunction"), nullptr);
#endif
    HMODULE host = GetModuleHandleW(nullptr);
    for (const char* name : {"malloc", "ProbeLibraryFunction", "NoSuchFunctionAnywhere"}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetProcAddress(host, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_PROC_NOT_FOUND}) << name;
    }
    Unload(library);
}

#ifndef _WIN32
TEST(ModuleLookup, SystemLibraryIsFoundByItsName) {
    HMODULE libc = GetModuleHandleW(u"libc.so.6");
    ASSERT_NE(libc, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(libc, "malloc")), dlsym(libc, "malloc"));
}
#endif

TEST(ModuleLookup, LibraryHandleFindsOnlyTheLibrarysOwnSymbols) {
    ProbeCopy probe;
    void* library = Load(probe.Path());
    ASSERT_NE(library, nullptr);
    HMODULE module = GetModuleHandleW(WinText(probe.Path().u16string().c_str()));
    ASSERT_EQ(static_cast<void*>(module), library);
    // The file name alone finds the module too.
    EXPECT_EQ(GetModuleHandleW(WinText(probe.Path().filename().u16string().c_str())), module);
    // Through void (*)(): mingw's FARPROC returns INT_PTR.
    auto function =
        reinterpret_cast<ProbeFunction>(reinterpret_cast<void (*)()>(GetProcAddress(module, "ProbeLibraryFunction")));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 42);
    // The C library defines malloc, the probe does not.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PROC_NOT_FOUND});
    Unload(library);
}

TEST(ModuleLookup, UnknownModuleIsNotFound) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleHandleW(WinText(u"not_loaded_anywhere.dll")), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_MOD_NOT_FOUND});
}

TEST(ModuleLookup, GetModuleHandleDoesNotKeepALibraryLoaded) {
    ProbeCopy probe;
    void* library = Load(probe.Path());
    ASSERT_NE(library, nullptr);
    ASSERT_NE(GetModuleHandleW(WinText(probe.Path().u16string().c_str())), nullptr);
    Unload(library);
    EXPECT_FALSE(IsLoaded(probe.Path()));
}

struct ReferenceCase {
    const char* what;
    DWORD flags;
    bool loadedAfterCallerCloses;
    // After the caller has also closed the handle that GetModuleHandleExW gave.
    bool loadedAfterHandleCloses;
};

class ModuleFromAddress : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ModuleFromAddress, FindsTheLibraryAndCountsReferencesAsWindowsDoes) {
    ProbeCopy probe;
    void* library = Load(probe.Path());
    ASSERT_NE(library, nullptr);
    void* function = Symbol(library, "ProbeLibraryFunction");
    ASSERT_NE(function, nullptr);

    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GetParam().flags, AddressArgument(function),
                                   &module));
    EXPECT_EQ(static_cast<void*>(module), library);
    Unload(library);
    ASSERT_EQ(IsLoaded(probe.Path()), GetParam().loadedAfterCallerCloses);
    if (!GetParam().loadedAfterCallerCloses) return;
    Unload(module);
    ASSERT_EQ(IsLoaded(probe.Path()), GetParam().loadedAfterHandleCloses);
    if (GetParam().loadedAfterHandleCloses) {
        EXPECT_EQ(reinterpret_cast<ProbeFunction>(function)(), 42);
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceCounting, ModuleFromAddress,
                         testing::Values(ReferenceCase{"counted", 0, true, false},
                                         ReferenceCase{"unchanged", GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, false,
                                                       false},
                                         // Stays loaded until the process ends: on Windows its
                                         // file outlives the temporary folder.
                                         ReferenceCase{"pinned", GET_MODULE_HANDLE_EX_FLAG_PIN, true, true}),
                         CaseName());

TEST(ModuleFromAddressOfTheHost, IsTheMainExecutable) {
    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                   AddressArgument(reinterpret_cast<void*>(&StandInTestHostFunction)), &module));
    EXPECT_EQ(module, GetModuleHandleW(nullptr));
}

TEST(ModuleFromAddressOfTheHost, UnmappedAddressAndBadArgumentsFail) {
    HMODULE module = GetModuleHandleW(nullptr);
    EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                    AddressArgument(reinterpret_cast<void*>(16)), &module));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_MOD_NOT_FOUND});
    EXPECT_EQ(module, nullptr);

    EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                    nullptr, &module));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_FALSE(GetModuleHandleExW(0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST(ModuleFileName, IsTheExecutablesFullPath) {
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    char16_t buffer[MAX_PATH];
    const std::u16string expected = ExecutablePath().u16string();
    ASSERT_LT(expected.size(), std::size_t{MAX_PATH});
    EXPECT_EQ(K32GetModuleFileNameExW(GetCurrentProcess(), nullptr, WinText(buffer), MAX_PATH), expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
}

TEST(ModuleFileName, TooSmallBufferGetsTheCutNameAndItsSize) {
    const std::u16string expected = ExecutablePath().u16string();
    std::u16string buffer(expected.size() + 4, u'#');
    // The call succeeds with a name cut to the size, its NUL included; unlike
    // GetModuleFileNameW it is not documented to set a last error then.
    for (DWORD size : {DWORD{5}, static_cast<DWORD>(expected.size())}) {
        EXPECT_EQ(K32GetModuleFileNameExW(GetCurrentProcess(), nullptr, WinText(buffer.data()), size), size);
        EXPECT_EQ(std::u16string(buffer.c_str()), expected.substr(0, size - 1));
    }
    // Exactly the length plus the NUL fits.
    const auto fitting = static_cast<DWORD>(expected.size() + 1);
    EXPECT_EQ(K32GetModuleFileNameExW(GetCurrentProcess(), nullptr, WinText(buffer.data()), fitting), expected.size());
}

TEST(ModuleFileName, LibraryPathWithCharactersBeyondTheBasicPlaneComesAsSurrogatePairs) {
    ProbeCopy probe(u"lib\xD83D\xDE00\u00E9" + fs::path(PLATFORM_TEST_PROBE).extension().u16string());
    void* library = Load(probe.Path());
    ASSERT_NE(library, nullptr);
    char16_t buffer[MAX_PATH];
    const DWORD length =
        K32GetModuleFileNameExW(GetCurrentProcess(), static_cast<HMODULE>(library), WinText(buffer), MAX_PATH);
    const std::u16string name(buffer, length);
    EXPECT_EQ(name, probe.Path().u16string());
    EXPECT_NE(name.find(u"lib\xD83D\xDE00\u00E9."), std::u16string::npos);
    Unload(library);
}

}  // namespace
