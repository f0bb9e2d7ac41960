#include <gtest/gtest.h>

#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

// The process has no console until its first AllocConsole; every later
// call fails as Windows does when the process has one.
TEST(StandInConsole, OnlyTheFirstAllocationSucceedsAndEveryCallIsCounted) {
    const std::size_t before = StandIn_AllocConsoleCount();
    EXPECT_EQ(AllocConsole() != 0, before == 0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(AllocConsole());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(StandIn_AllocConsoleCount(), before + 2);
}

}  // namespace
