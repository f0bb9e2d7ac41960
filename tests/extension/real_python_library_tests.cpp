// Binding a real CPython's python3.dll (found on the path that the test sets)
// and reaching its versioned library, python3XX.dll, through the forwarders.
#include <gtest/gtest.h>

#include <Python.h>

#include <string>

#include "extension/python_library.h"
#include "extension/vector_call.h"
#include "platform/win32.h"

namespace {

// What the loaded python3.dll exports under `name`, its forwarders followed.
void* Exported(const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"python3.dll"), name));
}

// The file name of the module that holds an address, in lower case.
std::wstring HolderName(const void* address) {
    HMODULE holder = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &holder))
        return L"";
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(holder, path, MAX_PATH);
    std::wstring name = path;
    name = name.substr(name.find_last_of(L'\\') + 1);
    for (auto& c : name) c = static_cast<wchar_t>(towlower(c));
    return name;
}

TEST(RealPythonLibrary, BindsFunctionsAndDataOfTheVersionedLibrary) {
    ASSERT_TRUE(extension::BindPythonLibrary());
    // python3.dll has no code: every import lands in python3XX.dll.
    const std::wstring versioned = HolderName(Exported("Py_IsInitialized"));
    ASSERT_EQ(versioned.rfind(L"python3", 0), 0u);
    EXPECT_NE(versioned, L"python3.dll");
    EXPECT_EQ(HolderName(reinterpret_cast<void*>(&Py_IsInitialized)), versioned);
    EXPECT_EQ(reinterpret_cast<void*>(&Py_IsInitialized), Exported("Py_IsInitialized"));
    EXPECT_EQ(static_cast<void*>(Py_None), Exported("_Py_NoneStruct"));
    EXPECT_EQ(static_cast<void*>(PyExc_TypeError), *static_cast<void**>(Exported("PyExc_TypeError")));
    EXPECT_EQ(HolderName(Py_None), versioned);
    EXPECT_FALSE(extension::PythonRunning());
}

TEST(RealPythonLibrary, FindsTheVectorCallInTheVersionedLibrary) {
    ASSERT_TRUE(extension::BindPythonLibrary());
    const void* found = reinterpret_cast<void*>(extension::FindVectorCall());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(HolderName(found), HolderName(Exported("Py_IsInitialized")));
    EXPECT_NE(HolderName(found), L"python3.dll");
}

}  // namespace
