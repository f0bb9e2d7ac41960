#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

// A process has one console at most: once it has one, whether its own from
// the start or from AllocConsole, AllocConsole fails.
TEST(Console, ProcessHasOneAtMost) {
    AllocConsole();
    EXPECT_FALSE(AllocConsole());
}

}  // namespace
