// The calling thread's message queue, emptied before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/win32.h"

class MessageQueueTest : public testing::Test {
protected:
    // Draining also gives the thread its queue.
    void SetUp() override { Drain(); }
    void TearDown() override { Drain(); }
    static void Drain() {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

// A message of the thread, for no window.
inline MSG ThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}
