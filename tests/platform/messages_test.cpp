/*
 * Checks the message calls for messages that belong to a thread and no window: posting, peeking,
 * dispatching and translating. PostThreadMessageW adds to the queue of the thread whose id it
 * gets, and PeekMessageW looks only at the calling thread's queue, taking the message out or
 * leaving it there. The tests share the main thread's queue, so they rely on the fixture to empty
 * it in between.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "case_name.h"
#include "message_queue_test.h"
#include "platform/win32.h"
#include "wine.h"

namespace {

TEST_F(MessageQueueTest, OnePeekWithRemoveTakesTheOldestMessage) {
    for (UINT i = 0; i < 5; ++i) {
        // The three values differ, so mixed-up parameters would show: the second message carries
        // WM_USER + 1, 1 and -1. The cast comes before the minus because negating an unsigned 1
        // would give a large positive number.
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + i, i, -static_cast<LPARAM>(i)));
    }
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT{WM_USER});
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT{WM_USER + 1});
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, -1);
    // Looking left the message in place.
    for (UINT i = 1; i < 5; ++i) {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_USER + i);
    }
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, EmptyQueueAnswersAtOnce) {
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FilterPicksTheFirstMatchingMessageButNeverHoldsBackQuit) {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 5, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT{WM_USER + 5});
    // WM_USER + 1 is still queued, but it lies outside the filter and so is not reported.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));

    // PeekMessage always retrieves WM_QUIT, whatever the filter.
    SKIP_WHERE_WINE_DIFFERS("the filter holds back a posted WM_QUIT");
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT{WM_QUIT});
    // Thread messages only ((HWND)-1) still include it.
    EXPECT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, QueuesArePerThread) {
    // Taken here because inside the lambda the call would give the other thread's id.
    const DWORD mainThread = GetCurrentThreadId();
    // Starts true, so that false proves the other thread's peek ran. join() makes the plain bool
    // readable here.
    bool seenByOtherThread = true;
    std::thread other([&] {
        PostThreadMessageW(mainThread, WM_USER + 7, 0, 0);
        MSG msg{};
        seenByOtherThread = PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    });
    other.join();
    EXPECT_FALSE(seenByOtherThread);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT{WM_USER + 7});
}

TEST_F(MessageQueueTest, ThreadWithoutQueueCannotBePostedTo) {
    // A live thread that has made no message call has no queue.
    std::mutex mutex;
    std::condition_variable changed;
    DWORD otherThread = 0;
    bool done = false;
    std::thread other([&] {
        std::unique_lock lock(mutex);
        otherThread = GetCurrentThreadId();
        changed.notify_all();
        // Keeps the thread alive while it is posted to; otherwise its id would be invalid for
        // having ended, not for lacking a queue. Waiting also releases the mutex, which lets the
        // main thread read the id.
        changed.wait(lock, [&] { return done; });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return otherThread != 0; });
    }
    EXPECT_NE(otherThread, GetCurrentThreadId());
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(PostThreadMessageW(otherThread, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_THREAD_ID});
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so the change cannot fall between the other thread's check of done
        // and its going to sleep; the wakeup would then be lost and join() would hang.
        done = true;
    }
    changed.notify_all();
    other.join();
}

TEST_F(MessageQueueTest, ThreadMessageDispatchesToNoWindowProcedure) {
    const MSG msg = ThreadMessage(WM_USER + 3, 11, 22);
    EXPECT_EQ(DispatchMessageW(&msg), 0);
}

struct TranslateCase {
    const char* what;
    UINT message;
    bool translated;
    const char* wineDiffers = nullptr;
};

class Translation : public MessageQueueTest, public testing::WithParamInterface<TranslateCase> {};

// Whether a character message results or not, keystrokes count as
// translated; other messages are not translated.
TEST_P(Translation, KeystrokesCountAsTranslated) {
    SKIP_WHERE_WINE_DIFFERS(GetParam().wineDiffers);
    const MSG msg = ThreadMessage(GetParam().message, 0x41, 0);
    // The result is a BOOL, where any nonzero value means true, so it is compared with 0 first. A
    // character message that a keystroke may have queued is drained by TearDown.
    EXPECT_EQ(TranslateMessage(&msg) != 0, GetParam().translated);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Translation,
    testing::Values(TranslateCase{"key_down", WM_KEYDOWN, true}, TranslateCase{"key_up", WM_KEYUP, true},
                    TranslateCase{"system_key_down", WM_SYSKEYDOWN, true},
                    TranslateCase{"system_key_up", WM_SYSKEYUP, true},
                    TranslateCase{"character", WM_CHAR, false, "a character message counts as translated"},
                    TranslateCase{"user", WM_USER, false}),
    CaseName());

}  // namespace
