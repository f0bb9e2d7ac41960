// Quillon.dll in a Windows host on a machine without CPython (Wine here has
// none): the DLL loads, start-up says that Python is missing, and no entry
// point crashes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "extension/host_folder.h"
#include "platform/win32.h"
#include "tests/support/case_name.h"
#include "tests/support/executable_folder.h"
#include "tests/support/python_probe.h"
#include "tests/support/quillon_extension.h"
#include "tests/support/recording_host.h"

namespace {

// The message names where Quillon looked; Quillon.dll sits beside the host.
std::string NoPythonMessage() {
    // Expected both when python3.dll is absent and when the one found is refused.
    return "Failed to initialize Python: no usable CPython 3.10 or later (64-bit python3.dll) was found "
           "beside Quillon.dll (" +
           testhost::ToUtf8(testhost::ExecutableFolder()) +
           "\\python*), on the DLL search path (PATH) and in the registry (Software\\Python\\PythonCore)\n";
}

// Frees the library again, so that a later GetModuleHandleW check tells what Quillon left loaded
// and not what this probe did.
bool PythonInstalled() {
    HMODULE python = LoadLibraryW(L"python3.dll");
    if (python == nullptr) return false;
    FreeLibrary(python);
    return true;
}

// Each test gets a new fixture object and with it its own quillon_. A failed assertion in SetUp
// keeps the test body from running, so a machine with Python fails here with a clear reason.
class WithoutPython : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(PythonInstalled()) << "these cases need a machine without python3.dll";
        testhost::Reset();
        ASSERT_TRUE(quillon_.Loaded());
    }
    testhost::QuillonExtension quillon_;
};

TEST_F(WithoutPython, TheEightEntryPointsResolve) {
    EXPECT_NE(quillon_.Init, nullptr);
    EXPECT_NE(quillon_.Done, nullptr);
    EXPECT_NE(quillon_.About, nullptr);
    EXPECT_NE(quillon_.Prepare, nullptr);
    EXPECT_NE(quillon_.Finalize, nullptr);
    EXPECT_NE(quillon_.ProcessItem, nullptr);
    EXPECT_NE(quillon_.ProcessItemEx, nullptr);
    EXPECT_NE(quillon_.ProcessSearchHit, nullptr);
}

// The second attempt shows that a failed start leaves nothing behind that would change the next
// answer.
TEST_F(WithoutPython, StartUpSaysSoEachTime) {
    for (int attempt = 1; attempt <= 2; ++attempt) {
        testhost::Reset();
        // -2 stands apart from the -1 that a host lacking functions gets.
        EXPECT_EQ(quillon_.Start(), -2) << "attempt " << attempt;
        EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{NoPythonMessage()}) << "attempt " << attempt;
        // The host's functions were looked up first.
        EXPECT_TRUE(testhost::CallsTo("XWF_GetColumnTitle").empty());
        EXPECT_FALSE(testhost::InterpreterRunning());
        EXPECT_EQ(GetModuleHandleW(L"python3.dll"), nullptr);
    }
}

// The host may go on calling after a failed start. The messages are cleared after Start, so the
// empty list at the end means that these calls wrote nothing.
TEST_F(WithoutPython, OtherEntryPointsDoNothingAfterAFailedStart) {
    ASSERT_EQ(quillon_.Start(), -2);
    testhost::Reset();
    int marker = 0;
    // A real address, so that the fixed results cannot come from a mere check for null.
    void* const pointer = &marker;
    const char hitText[] = "hit";
    const SearchHitInfo hit{40, 7, 0, 512, hitText, 1, 3, 65001, 0};
    EXPECT_EQ(quillon_.Prepare(pointer, pointer, 1, nullptr), 1);
    EXPECT_EQ(quillon_.ProcessItem(7, nullptr), 0);
    EXPECT_EQ(quillon_.ProcessItemEx(7, pointer, nullptr), 0);
    EXPECT_EQ(quillon_.ProcessSearchHit(&hit), 0);
    EXPECT_EQ(quillon_.ProcessSearchHit(nullptr), 0);
    EXPECT_EQ(quillon_.Finalize(pointer, pointer, 1, nullptr), 0);
    EXPECT_EQ(quillon_.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(GetModuleHandleW(L"python3.dll"), nullptr);
}

// A python3.dll that is found but unusable gets the same answer. The
// stand-ins (see python3_stand_in.cpp) export only a handful of names.
struct UnusableCase {
    const char* name;
    const char16_t* variant;
    friend void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
};

// Takes over SetUp from WithoutPython, which makes sure that no other python3.dll is in reach
// before the case adds its own.
class UnusablePython : public WithoutPython, public testing::WithParamInterface<UnusableCase> {
protected:
    void TearDown() override { SetDllDirectoryW(nullptr); }
};

TEST_P(UnusablePython, IsRefusedWithTheSameMessage) {
    const std::u16string folder = testhost::ExecutableFolder() + u"\\..\\..\\python-stand-ins\\" + GetParam().variant;
    ASSERT_TRUE(SetDllDirectoryW(WinText(folder.c_str())));
    // Needed because the message is the same either way: without this check a wrong folder would
    // pass as a refused DLL.
    ASSERT_TRUE(PythonInstalled());

    EXPECT_EQ(quillon_.Start(), -2);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{NoPythonMessage()});
    // The refused library must have been released again.
    EXPECT_EQ(GetModuleHandleW(L"python3.dll"), nullptr);
    EXPECT_EQ(quillon_.Done(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusablePython,
                         testing::Values(UnusableCase{"OlderThan310", u"python39"},
                                         UnusableCase{"LackingNamesQuillonImports", u"python312"}),
                         testhost::CaseName());

// Python.cfg is looked for beside the host's executable.
TEST(WindowsHostFolder, IsTheFolderOfTheExecutable) {
    const std::u16string expected = testhost::ExecutableFolder();
    ASSERT_FALSE(expected.empty());

    const auto folder = extension::FindHostFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->hadSeparator);
    // A copy, because the conversion changes the string and ConfigurationPath still needs the
    // folder as it was found.
    VellCPString path = folder->path;
    path.ConvertTo(codepage::kUtf16);
    EXPECT_EQ(std::u16string(path.Utf16()), expected);
    EXPECT_EQ(std::u16string(extension::ConfigurationPath(*folder).Utf16()), expected + u"\\Python.cfg");
}

}  // namespace
