#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

// The stand-in's message table is English only; Windows has the languages
// whose message files are installed.
TEST(StandInSystemMessages, LanguagesOtherThanEnglishAreMissing) {
    char16_t buffer[500];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0x0407, buffer, 500, nullptr),
              0u);  // German (Germany)
    EXPECT_EQ(GetLastError(), ERROR_MUI_FILE_NOT_FOUND);
}

}  // namespace
