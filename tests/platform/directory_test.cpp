#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "case_name.h"
#include "platform/win32.h"
#include "temp_folder.h"
#include "wine.h"

#ifndef _WIN32
#include "child_process.h"
#endif

namespace {

namespace fs = std::filesystem;

class DirectoryTest : public testing::Test {
protected:
    void SetUp() override { original_ = fs::current_path(); }
    void TearDown() override { fs::current_path(original_); }

    TempFolder folder_;

private:
    fs::path original_;
};

TEST_F(DirectoryTest, CurrentDirectoryWithWindowsSizeRules) {
    fs::current_path(folder_.Path());
    const std::u16string expected = fs::current_path().u16string();
    const auto length = static_cast<DWORD>(expected.size());
    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), length + 1);

    std::u16string buffer(length + 1, u'#');
    // One unit short: the size needed comes back and nothing is written.
    EXPECT_EQ(GetCurrentDirectoryW(length, WinText(buffer.data())), length + 1);
    EXPECT_EQ(buffer, std::u16string(length + 1, u'#'));
    EXPECT_EQ(GetCurrentDirectoryW(length + 1, WinText(buffer.data())), length);
    EXPECT_EQ(std::u16string(buffer.c_str()), expected);
}

TEST_F(DirectoryTest, SetCurrentDirectoryChangesTheProcesssDirectory) {
    const fs::path target = folder_.Path() / u"caf\u00E9";
    fs::create_directory(target);
    EXPECT_TRUE(SetCurrentDirectoryW(WinText(target.u16string().c_str())));
    EXPECT_EQ(fs::current_path(), fs::canonical(target));
    char16_t buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, WinText(buffer));
    EXPECT_EQ(std::u16string(buffer, length), fs::canonical(target).u16string());
}

struct ChangeFailureCase {
    const char* what;
    std::string relativePath;
    DWORD error;
    const char* wineDiffers = nullptr;
};

class ChangeFailures : public DirectoryTest, public testing::WithParamInterface<ChangeFailureCase> {};

TEST_P(ChangeFailures, LeaveTheDirectoryAndGiveTheWindowsError) {
    SKIP_WHERE_WINE_DIFFERS(GetParam().wineDiffers);
    std::ofstream(folder_.Path() / "plain.txt") << "x";
    fs::current_path(folder_.Path());
    const fs::path before = fs::current_path();
    const std::u16string target = (folder_.Path() / GetParam().relativePath).u16string();
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetCurrentDirectoryW(WinText(target.c_str())));
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(fs::current_path(), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, ChangeFailures,
                         testing::Values(ChangeFailureCase{"missing", "missing", ERROR_FILE_NOT_FOUND},
                                         ChangeFailureCase{"missing_parent", "missing/inner", ERROR_PATH_NOT_FOUND},
                                         ChangeFailureCase{"a_file", "plain.txt", ERROR_DIRECTORY},
                                         ChangeFailureCase{"under_a_file", "plain.txt/inner", ERROR_PATH_NOT_FOUND},
                                         // The current directory stays within MAX_PATH.
                                         ChangeFailureCase{"name_too_long", std::string(300, 'n'),
                                                           ERROR_FILENAME_EXCED_RANGE,
                                                           "paths beyond MAX_PATH are taken"}),
                         CaseName());

TEST_F(DirectoryTest, NullAndEmptyPathsFail) {
    fs::current_path(folder_.Path());
    const fs::path before = fs::current_path();
    // Windows documents no error number for a null path.
    EXPECT_FALSE(SetCurrentDirectoryW(nullptr));
    EXPECT_FALSE(SetCurrentDirectoryW(WinText(u"")));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_NAME});
    EXPECT_EQ(fs::current_path(), before);
}

#ifndef _WIN32
// Windows grants access through access control lists; their Linux
// counterpart is the permission bits, which bind unprivileged users only.
TEST_F(DirectoryTest, FolderWithoutSearchAccessIsDenied) {
    // The temporary folder is open to its owner only, so an unprivileged
    // child is refused there as well as in the locked folder.
    const fs::path locked = folder_.Path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::none);
    const int refused = RunInChild([&] {
        if (DropPrivileges() != 0) return 2;
        const bool failed = !SetCurrentDirectoryW(locked.u16string().c_str());
        return failed && GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1;
    });
    EXPECT_EQ(refused, 0);
}
#endif

// MAX_PATH units with the NUL, a separator added if missing.
TEST_F(DirectoryTest, CurrentDirectoryStaysWithinMaxPath) {
    SKIP_WHERE_WINE_DIFFERS("paths beyond MAX_PATH are taken");
    // Folders nested until the path with its separator and NUL just passes
    // MAX_PATH units; the one before still fits.
    fs::path fitting = fs::canonical(folder_.Path());
    const std::size_t room = MAX_PATH - 2 - fitting.u16string().size();
    fitting /= std::string(room - 1, 'f');
    const fs::path tooLong = fitting.parent_path() / std::string(room, 'f');
    fs::create_directory(fitting);
    fs::create_directory(tooLong);
    ASSERT_EQ(fitting.u16string().size(), std::size_t{MAX_PATH} - 2);

    fs::current_path(folder_.Path());
    const fs::path before = fs::current_path();
    EXPECT_FALSE(SetCurrentDirectoryW(WinText(tooLong.u16string().c_str())));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_TRUE(SetCurrentDirectoryW(WinText(fitting.u16string().c_str())));
}

}  // namespace
