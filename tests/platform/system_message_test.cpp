/*
 * Checks the texts that FormatMessageW gives for system error numbers: their form, their English
 * wording, and the errors for an unknown number or a short buffer. Format makes the bare call, and
 * SystemText adds a large buffer and a check of the returned length. The tests also run on real
 * Windows and on Wine, so those that depend on wording or language are skipped where these differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"
#include "wine.h"

namespace {

// The size counts UTF-16 units and includes the nul; the result leaves the nul out and is 0 on
// failure.
DWORD Format(DWORD id, char16_t* buffer, DWORD size, DWORD language = 0) {
    return FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, id, language, WinText(buffer), size, nullptr);
}

// The system's text of a message, as FormatMessageW gives it into a buffer
// large enough; empty when there is none.
std::u16string SystemText(DWORD id, DWORD language = 0) {
    // Zeroed, so that after a failed call the buffer reads as empty and agrees with the length of
    // 0.
    char16_t buffer[500] = {};
    const DWORD length = Format(id, buffer, 500, language);
    EXPECT_EQ(length, std::u16string(buffer).size()) << id;
    return std::u16string(buffer, length);
}

// Language 0 asks for the user's language; the expected texts are English.
bool IsEnglishUserInterface() {
#ifdef _WIN32
    // Only the primary language is compared, so British English counts as well as American.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH;
#else
    return true;
#endif
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// it would end only the helper and not the test.
#define SKIP_UNLESS_ENGLISH() \
    if (!IsEnglishUserInterface()) GTEST_SKIP() << "the user interface's language is not English"

struct MessageCase {
    DWORD id;
    // As an English (United States) Windows words it.
    std::u16string text;
};

class SystemMessageText : public testing::TestWithParam<MessageCase> {};

TEST_P(SystemMessageText, IsOneLineEndedByCrLf) {
    const std::u16string text = SystemText(GetParam().id);
    // Stops the test here, because size() - 2 would wrap around for a text shorter than two units.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
    // The first line-break character is the one that starts the closing pair, so there is none
    // inside the text.
    EXPECT_EQ(text.find_first_of(u"\r\n"), text.size() - 2);
}

// The table holds the sentences without their line end, which is added for the comparison.
TEST_P(SystemMessageText, ReadsAsWindows) {
    SKIP_WHERE_WINE_DIFFERS("Wine words the system's messages its own way (\"Access denied.\")");
    SKIP_UNLESS_ENGLISH();
    EXPECT_EQ(SystemText(GetParam().id), GetParam().text + u"\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommonErrors, SystemMessageText,
    testing::Values(MessageCase{1, u"Incorrect function."},
                    MessageCase{2, u"The system cannot find the file specified."},
                    MessageCase{3, u"The system cannot find the path specified."},
                    MessageCase{4, u"The system cannot open the file."}, MessageCase{5, u"Access is denied."},
                    MessageCase{6, u"The handle is invalid."},
                    MessageCase{8, u"Not enough memory resources are available to process this command."},
                    MessageCase{9, u"The storage control block address is invalid."},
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
    for (DWORD id : {DWORD{0xDEAD}, DWORD{0xFFFFFFFF}}) {
        // Cleared for each number, so that the second cannot pass on the error left by the first.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(Format(id, buffer, 500), 0u) << id;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_MR_MID_NOT_FOUND}) << id;
    }
}

// The size is taken from the system's own text, so the test holds in any language. In English,
// "Access is denied." and its line end are 19 units: a buffer of 19 is refused and one of 20 is
// enough.
TEST(SystemMessageFailures, BufferMustHoldTheTextAndItsNul) {
    const std::u16string expected = SystemText(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(expected.empty());
    std::u16string buffer(expected.size() + 1, u'#');
    const auto exact = static_cast<DWORD>(expected.size() + 1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Format(ERROR_ACCESS_DENIED, buffer.data(), exact - 1), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    EXPECT_EQ(Format(ERROR_ACCESS_DENIED, buffer.data(), exact), expected.size());
    EXPECT_EQ(std::u16string(buffer.c_str()), expected);
}

// Naming the language must give the same text as leaving the choice to the system with 0, which
// holds only where the user's language is English.
TEST(SystemMessageLanguages, EnglishAsksForTheEnglishText) {
    SKIP_UNLESS_ENGLISH();
    EXPECT_EQ(SystemText(ERROR_ACCESS_DENIED, 0x0409), SystemText(ERROR_ACCESS_DENIED));  // English (United States)
}

}  // namespace
