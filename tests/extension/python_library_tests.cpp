// Binding python3.dll's delay-loaded imports, against stand-ins of it: each
// case runs in a process of its own, so each starts unbound.
#include <gtest/gtest.h>

#include <Python.h>

#include <ostream>
#include <string>

#include "extension/python_library.h"
#include "extension/vector_call.h"
#include "platform/win32.h"
#include "tests/support/case_name.h"
#include "tests/support/executable_folder.h"

namespace {

// Makes the stand-in in python-stand-ins/<variant> beside the executable the
// python3.dll that LoadLibrary finds.
void UseStandIn(const std::u16string& variant) {
    const std::u16string folder = testhost::ExecutableFolder() + u"\\python-stand-ins\\" + variant;
    ASSERT_TRUE(SetDllDirectoryW(WinText(folder.c_str())));
}

bool PythonLoaded() { return GetModuleHandleW(L"python3.dll") != nullptr; }

// What the loaded python3.dll exports under `name`.
void* Exported(const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"python3.dll"), name));
}

TEST(PythonLibrary, NoneFoundLeavesItUnboundWithoutAPythonCall) {
    EXPECT_FALSE(extension::BindPythonLibrary());
    EXPECT_FALSE(extension::PythonRunning());
    EXPECT_FALSE(PythonLoaded());
}

struct RefusedCase {
    const char* name;
    const char16_t* variant;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedLibrary : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLibrary, IsUnloadedAgain) {
    UseStandIn(GetParam().variant);
    EXPECT_FALSE(extension::BindPythonLibrary());
    EXPECT_FALSE(extension::PythonRunning());
    EXPECT_FALSE(PythonLoaded());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedLibrary,
                         testing::Values(RefusedCase{"OlderThan310", u"python39"},
                                         RefusedCase{"LackingAnImportedName", u"lacking"}),
                         testhost::CaseName());

TEST(PythonLibrary, BindsDataImportsToTheObjectsThemselves) {
    UseStandIn(u"python312");
    ASSERT_TRUE(extension::BindPythonLibrary());
    // Read through the import table: the library's objects, not stubs.
    EXPECT_EQ(static_cast<void*>(Py_None), Exported("_Py_NoneStruct"));
    EXPECT_EQ(static_cast<void*>(PyExc_TypeError), *static_cast<void**>(Exported("PyExc_TypeError")));
    // A function import calls into the library.
    EXPECT_TRUE(extension::PythonRunning());
    EXPECT_TRUE(extension::BindPythonLibrary());
}

TEST(PythonLibrary, FindsTheVectorCallInTheLibraryThatHoldsTheInterpreter) {
    UseStandIn(u"python312");
    ASSERT_TRUE(extension::BindPythonLibrary());
    EXPECT_EQ(reinterpret_cast<void*>(extension::FindVectorCall()), Exported("PyObject_Vectorcall"));
}

TEST(PythonLibrary, AUsableLibraryBindsAfterARefusedOne) {
    UseStandIn(u"python39");
    ASSERT_FALSE(extension::BindPythonLibrary());
    UseStandIn(u"python312");
    EXPECT_TRUE(extension::BindPythonLibrary());
    EXPECT_EQ(static_cast<void*>(Py_None), Exported("_Py_NoneStruct"));
}

}  // namespace
