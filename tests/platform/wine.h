// Wine, which runs the Windows build of these tests here, differs from
// Windows in places. A case where it is known to differ names the
// difference and is skipped under Wine only: Windows' documented behaviour
// stays the expectation.
#pragma once

#include <gtest/gtest.h>

#include "platform/win32.h"

inline bool RunningUnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports its version; Windows' has no such function.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Skips the rest of the test under Wine when a reason is given (not null).
#define SKIP_WHERE_WINE_DIFFERS(reason)                                                       \
    do {                                                                                      \
        if (const char* wineDiffers = (reason); wineDiffers != nullptr && RunningUnderWine()) \
            GTEST_SKIP() << "Wine differs from Windows: " << wineDiffers;                     \
    } while (false)
