/*
 * Checks that blocks of the process heap can be allocated, zeroed on request and freed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32.h"

namespace {

TEST(Heap, BlocksAreUsableAndZeroedOnRequest) {
    HANDLE heap = GetProcessHeap();
    ASSERT_NE(heap, nullptr);
    auto* zeroed = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 4096));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(zeroed, zeroed + 4096), std::vector<unsigned char>(4096, 0));
    // A size of zero still gives a block, not null, which is freed like any other.
    void* empty = HeapAlloc(heap, 0, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_TRUE(HeapFree(heap, 0, zeroed));
    EXPECT_TRUE(HeapFree(heap, 0, empty));
    EXPECT_TRUE(HeapFree(heap, 0, nullptr));
}

}  // namespace
