#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32.h"

namespace {

TEST(VirtualMemory, ARegionIsWritableAndReleasedOnceByItsBase) {
    auto* region = static_cast<unsigned char*>(VirtualAlloc(nullptr, 100000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(region, nullptr);
    // Committed memory starts zeroed.
    EXPECT_EQ(region[0], 0);
    EXPECT_EQ(region[99999], 0);
    std::memset(region, 0xAB, 100000);
    // Not by an address inside it, not with a size.
    EXPECT_FALSE(VirtualFree(region + 4096, 0, MEM_RELEASE));
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(region, 100000, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(region[50000], 0xAB) << "a refused release left the region alone";
    EXPECT_TRUE(VirtualFree(region, 0, MEM_RELEASE));
    // A second release, and memory that never came from VirtualAlloc, fail cleanly.
    EXPECT_FALSE(VirtualFree(region, 0, MEM_RELEASE));
    int onTheStack = 0;
    EXPECT_FALSE(VirtualFree(&onTheStack, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(nullptr, 0, MEM_RELEASE));
}

}  // namespace
