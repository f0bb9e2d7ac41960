#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "case_name.h"
#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override { Drain(); }
    void TearDown() override {
        Drain();
        StandIn_SetDispatchObserver(nullptr, nullptr);
    }
    static void Drain() {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

TEST_F(MessageQueueTest, OnePeekWithRemoveTakesTheOldestMessage) {
    for (UINT i = 0; i < 5; ++i) ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + i, i, -LPARAM{i}));
    EXPECT_EQ(StandIn_QueuedMessageCount(), 5u);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(StandIn_QueuedMessageCount(), 4u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, -1);
    EXPECT_EQ(StandIn_QueuedMessageCount(), 4u);
}

TEST_F(MessageQueueTest, EmptyQueueAnswersAtOnce) {
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(StandIn_QueuedMessageCount(), 0u);
}

TEST_F(MessageQueueTest, FilterPicksTheFirstMatchingMessageButNeverHoldsBackQuit) {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 5, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));

    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // Thread messages only ((HWND)-1) still include it; a window has none.
    EXPECT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, reinterpret_cast<HWND>(0x1234), 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, QueuesArePerThread) {
    const DWORD mainThread = GetCurrentThreadId();
    std::size_t seenByOtherThread = 99;
    std::thread other([&] {
        PostThreadMessageW(mainThread, WM_USER + 7, 0, 0);
        seenByOtherThread = StandIn_QueuedMessageCount();
    });
    other.join();
    EXPECT_EQ(seenByOtherThread, 0u);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 7);
}

TEST_F(MessageQueueTest, ThreadWithoutQueueCannotBePostedTo) {
    DWORD finishedThread = 0;
    std::thread([&] { finishedThread = GetCurrentThreadId(); }).join();
    EXPECT_NE(finishedThread, GetCurrentThreadId());
    EXPECT_FALSE(PostThreadMessageW(finishedThread, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_THREAD_ID});
}

TEST_F(MessageQueueTest, DispatchReachesTheObserverAndGivesItsResult) {
    MSG msg{nullptr, WM_USER + 3, 11, 22, 0, {0, 0}, 0};
    EXPECT_EQ(DispatchMessageW(&msg), 0);

    std::vector<UINT> seen;
    StandIn_SetDispatchObserver(
        [](const MSG* dispatched, void* context) -> LRESULT {
            static_cast<std::vector<UINT>*>(context)->push_back(dispatched->message);
            return static_cast<LRESULT>(dispatched->wParam + static_cast<WPARAM>(dispatched->lParam));
        },
        &seen);
    EXPECT_EQ(DispatchMessageW(&msg), 33);
    EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 3});
}

struct TranslateCase {
    const char* what;
    UINT message;
    bool translated;
};

class Translation : public testing::TestWithParam<TranslateCase> {};

TEST_P(Translation, KeystrokesCountAsTranslated) {
    const MSG msg{nullptr, GetParam().message, 0x41, 0, 0, {0, 0}, 0};
    EXPECT_EQ(TranslateMessage(&msg) != 0, GetParam().translated);
}

INSTANTIATE_TEST_SUITE_P(Messages, Translation,
                         testing::Values(TranslateCase{"key_down", WM_KEYDOWN, true},
                                         TranslateCase{"key_up", WM_KEYUP, true},
                                         TranslateCase{"system_key_down", WM_SYSKEYDOWN, true},
                                         TranslateCase{"system_key_up", WM_SYSKEYUP, true},
                                         TranslateCase{"character", WM_CHAR, false},
                                         TranslateCase{"user", WM_USER, false}),
                         CaseName());

}  // namespace
