#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "case_name.h"
#include "platform/win32.h"
#include "temp_folder.h"

// A function of the host (this executable), as the extension looks it up.
extern "C" __attribute__((visibility("default"))) int StandInTestHostFunction() { return 7; }

namespace {

using ProbeFunction = int (*)();

// A private copy of the probe library, so that each test loads and unloads
// an object of its own.
class ProbeCopy {
public:
    // Each copy has a name of its own: a library found through the main
    // program's scope stays loaded for good, and must not be taken for a
    // later copy.
    explicit ProbeCopy(const std::string& fileName = UniqueName()) : path_(folder_.Path() / fileName) {
        std::filesystem::copy_file(PLATFORM_TEST_PROBE, path_);
    }
    const std::filesystem::path& Path() const { return path_; }
    bool IsLoaded() const {
        void* handle = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) dlclose(handle);
        return handle != nullptr;
    }

private:
    static std::string UniqueName() {
        static int copies = 0;
        return "libprobe_copy" + std::to_string(++copies) + ".so";
    }

    TempFolder folder_;
    std::filesystem::path path_;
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
    void* library = dlopen(probe.Path().c_str(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(library, nullptr);
    // Both names are reachable through the main program's dlsym scope.
    ASSERT_NE(dlsym(RTLD_DEFAULT, "ProbeLibraryFunction"), nullptr);
    HMODULE host = GetModuleHandleW(nullptr);
    for (const char* name : {"malloc", "ProbeLibraryFunction", "NoSuchFunctionAnywhere"}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetProcAddress(host, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
    }
    dlclose(library);
}

TEST(ModuleLookup, LibraryHandleFindsOnlyTheLibrarysOwnSymbols) {
    HMODULE libc = GetModuleHandleW(u"libc.so.6");
    ASSERT_NE(libc, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(libc, "malloc")), dlsym(libc, "malloc"));

    ProbeCopy probe;
    void* library = dlopen(probe.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    HMODULE module = GetModuleHandleW(probe.Path().u16string().c_str());
    ASSERT_EQ(static_cast<void*>(module), library);
    // As on Windows, the file name alone finds the module too.
    EXPECT_EQ(GetModuleHandleW(probe.Path().filename().u16string().c_str()), module);
    auto function = reinterpret_cast<ProbeFunction>(GetProcAddress(module, "ProbeLibraryFunction"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 42);
    // The library's dependency (libc) defines malloc, the library does not.
    EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    dlclose(library);
}

TEST(ModuleLookup, UnknownModulesAndHandlesFail) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleHandleW(u"libnot_loaded_anywhere.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    int notAModule = 0;
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(nullptr, "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ModuleLookup, GetModuleHandleDoesNotKeepALibraryLoaded) {
    ProbeCopy probe;
    void* library = dlopen(probe.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    ASSERT_NE(GetModuleHandleW(probe.Path().u16string().c_str()), nullptr);
    dlclose(library);
    EXPECT_FALSE(probe.IsLoaded());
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
    void* library = dlopen(probe.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    void* function = dlsym(library, "ProbeLibraryFunction");
    ASSERT_NE(function, nullptr);

    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GetParam().flags, AddressArgument(function),
                                   &module));
    EXPECT_EQ(static_cast<void*>(module), library);
    dlclose(library);
    ASSERT_EQ(probe.IsLoaded(), GetParam().loadedAfterCallerCloses);
    if (!GetParam().loadedAfterCallerCloses) return;
    dlclose(module);
    ASSERT_EQ(probe.IsLoaded(), GetParam().loadedAfterHandleCloses);
    if (GetParam().loadedAfterHandleCloses) {
        EXPECT_EQ(reinterpret_cast<ProbeFunction>(function)(), 42);
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceCounting, ModuleFromAddress,
                         testing::Values(ReferenceCase{"counted", 0, true, false},
                                         ReferenceCase{"unchanged", GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, false,
                                                       false},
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
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(module, nullptr);

    EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                    nullptr, &module));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetModuleHandleExW(0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

std::u16string ExecutablePath() { return std::filesystem::read_symlink("/proc/self/exe").u16string(); }

TEST(ModuleFileName, IsTheExecutablesFullPath) {
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    char16_t buffer[MAX_PATH];
    const std::u16string expected = ExecutablePath();
    ASSERT_LT(expected.size(), MAX_PATH);
    EXPECT_EQ(K32GetModuleFileNameExW(GetCurrentProcess(), nullptr, buffer, MAX_PATH), expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
}

TEST(ModuleFileName, TooSmallBufferGetsTheCutNameAndItsSize) {
    const std::u16string expected = ExecutablePath();
    std::u16string buffer(expected.size() + 4, u'#');
    for (DWORD size : {DWORD{5}, static_cast<DWORD>(expected.size())}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(K32GetModuleFileNameExW(GetCurrentProcess(), nullptr, buffer.data(), size), size);
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(std::u16string(buffer.c_str()), expected.substr(0, size - 1));
    }
    // Exactly the length plus the NUL fits.
    const auto fitting = static_cast<DWORD>(expected.size() + 1);
    EXPECT_EQ(K32GetModuleFileNameExW(GetCurrentProcess(), nullptr, buffer.data(), fitting), expected.size());
}

TEST(ModuleFileName, LibraryPathWithCharactersBeyondTheBasicPlaneComesAsSurrogatePairs) {
    ProbeCopy probe("lib\xF0\x9F\x98\x80\xC3\xA9.so");  // U+1F600 and U+00E9
    void* library = dlopen(probe.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    char16_t buffer[MAX_PATH];
    const DWORD length = K32GetModuleFileNameExW(GetCurrentProcess(), static_cast<HMODULE>(library), buffer, MAX_PATH);
    const std::u16string name(buffer, length);
    EXPECT_EQ(name, probe.Path().u16string());
    EXPECT_NE(name.find(u"lib\xD83D\xDE00\x00E9.so"), std::u16string::npos);
    dlclose(library);
}

TEST(ModuleFileName, OtherProcessesAreNotReached) {
    char16_t buffer[MAX_PATH];
    EXPECT_EQ(K32GetModuleFileNameExW(reinterpret_cast<HANDLE>(0x1234), nullptr, buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
