#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win32.h"

namespace {

// Lets two threads take turns by busy waiting: waiting makes no system
// call, which might set the waiting thread's last error.
class Turns {
public:
    void Give(int turn) { turn_.store(turn); }
    void Await(int turn) const {
        while (turn_.load() != turn) {
        }
    }

private:
    std::atomic<int> turn_{0};
};

TEST(LastError, IsKeptPerThread) {
    Turns turns;
    DWORD seenByOtherThread = 0;
    DWORD keptByOtherThread = 0;
    std::thread other([&] {
        turns.Await(1);
        seenByOtherThread = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
        keptByOtherThread = GetLastError();
        turns.Give(2);
    });
    SetLastError(ERROR_DIR_NOT_EMPTY);
    turns.Give(1);
    turns.Await(2);
    const DWORD keptByThisThread = GetLastError();
    other.join();
    // The other thread has a value of its own, not this one's (on Windows
    // its start-up code may have set one).
    EXPECT_NE(seenByOtherThread, DWORD{ERROR_DIR_NOT_EMPTY});
    EXPECT_EQ(keptByOtherThread, DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(keptByThisThread, DWORD{ERROR_DIR_NOT_EMPTY});
}

}  // namespace
