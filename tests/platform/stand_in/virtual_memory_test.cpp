// The stand-in gives what hosts need of VirtualAlloc and no more.
#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

TEST(StandInVirtualMemory, OnlyNewCommittedReadWriteRegionsAreGiven) {
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_READWRITE), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, 0x02), nullptr);
}

}  // namespace
