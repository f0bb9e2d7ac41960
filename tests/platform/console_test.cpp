#include <gtest/gtest.h>

#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

TEST(Console, OnlyTheFirstAllocationSucceedsAndEveryCallIsCounted) {
    const std::size_t before = StandIn_AllocConsoleCount();
    EXPECT_TRUE(AllocConsole());
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(AllocConsole());
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_EQ(StandIn_AllocConsoleCount(), before + 2);
}

}  // namespace
