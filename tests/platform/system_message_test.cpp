#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"

namespace {

DWORD Format(DWORD id, char16_t* buffer, DWORD size, DWORD language = 0) {
    return FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, id, language, buffer, size, nullptr);
}

struct MessageCase {
    DWORD id;
    std::u16string text;
};

class SystemMessageText : public testing::TestWithParam<MessageCase> {};

TEST_P(SystemMessageText, ReadsAsWindowsAndEndsWithCrLf) {
    char16_t buffer[500];
    const std::u16string expected = GetParam().text + u"\r\n";
    EXPECT_EQ(Format(GetParam().id, buffer, 500), expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommonErrors, SystemMessageText,
    testing::Values(MessageCase{1, u"Incorrect function."},
                    MessageCase{2, u"The system cannot find the file specified."},
                    MessageCase{3, u"The system cannot find the path specified."},
                    MessageCase{4, u"The system cannot open the file."}, MessageCase{5, u"Access is denied."},
                    MessageCase{6, u"The handle is invalid."},
                    MessageCase{8, u"Not enough memory resources are available to process this command."},
                    MessageCase{14, u"Not enough memory resources are available to complete this operation."},
                    MessageCase{19, u"The media is write protected."},
                    MessageCase{32, u"The process cannot access the file because it is being used by another process."},
                    MessageCase{38, u"Reached the end of the file."}, MessageCase{50, u"The request is not supported."},
                    MessageCase{80, u"The file exists."}, MessageCase{87, u"The parameter is incorrect."},
                    MessageCase{112, u"There is not enough space on the disk."},
                    MessageCase{122, u"The data area passed to a system call is too small."},
                    MessageCase{123, u"The filename, directory name, or volume label syntax is incorrect."},
                    MessageCase{126, u"The specified module could not be found."},
                    MessageCase{127, u"The specified procedure could not be found."},
                    MessageCase{145, u"The directory is not empty."},
                    MessageCase{183, u"Cannot create a file when that file already exists."},
                    MessageCase{206, u"The filename or extension is too long."},
                    MessageCase{267, u"The directory name is invalid."}));

TEST(SystemMessageFailures, UnknownNumberHasNoText) {
    char16_t buffer[500] = {};
    for (DWORD id : {DWORD{9}, DWORD{0xDEAD}, DWORD{0xFFFFFFFF}}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(Format(id, buffer, 500), 0u) << id;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_MR_MID_NOT_FOUND}) << id;
    }
}

TEST(SystemMessageFailures, BufferMustHoldTheTextAndItsNul) {
    const std::u16string expected = u"Access is denied.\r\n";
    std::u16string buffer(expected.size() + 1, u'#');
    const auto exact = static_cast<DWORD>(expected.size() + 1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Format(ERROR_ACCESS_DENIED, buffer.data(), exact - 1), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    EXPECT_EQ(Format(ERROR_ACCESS_DENIED, buffer.data(), exact), expected.size());
    EXPECT_EQ(std::u16string(buffer.c_str()), expected);
}

TEST(SystemMessageFailures, LanguagesOtherThanEnglishAreMissing) {
    char16_t buffer[500];
    EXPECT_EQ(Format(ERROR_ACCESS_DENIED, buffer, 500, 0x0409), 19u);  // English (United States)
    EXPECT_EQ(Format(ERROR_ACCESS_DENIED, buffer, 500, 0x0407), 0u);   // German (Germany)
    EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_LANG_NOT_FOUND});
}

}  // namespace
