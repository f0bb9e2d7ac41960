#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

// What the stand-in makes of handles that are no module or process of its
// own; Windows documents no error number for them, and a literal handle
// value can be a live one there.
TEST(StandInModuleLookup, ForeignHandlesAreInvalid) {
    int notAModule = 0;
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(nullptr, "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    char16_t buffer[MAX_PATH];
    EXPECT_EQ(K32GetModuleFileNameExW(reinterpret_cast<HANDLE>(0x1234), nullptr, buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
