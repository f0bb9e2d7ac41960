#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "message_queue_test.h"
#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

class StandInMessageQueueTest : public MessageQueueTest {
protected:
    void TearDown() override {
        MessageQueueTest::TearDown();
        // The observer's context points to a local of the test that set it, so it must not stay
        // set.
        StandIn_SetDispatchObserver(nullptr, nullptr);
    }
};

TEST_F(StandInMessageQueueTest, CountFollowsPostsAndRemovals) {
    EXPECT_EQ(StandIn_QueuedMessageCount(), 0u);
    for (UINT i = 0; i < 5; ++i) ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + i, i, 0));
    EXPECT_EQ(StandIn_QueuedMessageCount(), 5u);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(StandIn_QueuedMessageCount(), 4u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(StandIn_QueuedMessageCount(), 4u);
}

TEST_F(StandInMessageQueueTest, CountIsTheCallingThreadsOwn) {
    const DWORD mainThread = GetCurrentThreadId();
    // 99 is no count this test can produce, so it would show that the thread stored nothing.
    std::size_t seenByOtherThread = 99;
    std::thread other([&] {
        PostThreadMessageW(mainThread, WM_USER + 7, 0, 0);
        seenByOtherThread = StandIn_QueuedMessageCount();
    });
    other.join();
    EXPECT_EQ(seenByOtherThread, 0u);
    EXPECT_EQ(StandIn_QueuedMessageCount(), 1u);
}

// There are no windows off Windows: a window other than the thread-message
// marker (HWND)-1 has no messages.
TEST_F(StandInMessageQueueTest, NoWindowHasMessages) {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, reinterpret_cast<HWND>(0x1234), 0, 0, PM_NOREMOVE));
}

// The observer returns wParam + lParam, and 11 + 22 = 33 must come back from DispatchMessageW
// unchanged.
TEST_F(StandInMessageQueueTest, DispatchReachesTheObserverAndGivesItsResult) {
    std::vector<UINT> seen;
    StandIn_SetDispatchObserver(
        [](const MSG* dispatched, void* context) -> LRESULT {
            static_cast<std::vector<UINT>*>(context)->push_back(dispatched->message);
            return static_cast<LRESULT>(dispatched->wParam + static_cast<WPARAM>(dispatched->lParam));
        },
        &seen);
    const MSG msg = ThreadMessage(WM_USER + 3, 11, 22);
    EXPECT_EQ(DispatchMessageW(&msg), 33);
    EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 3});
}

}  // namespace
