#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

class HeapTest : public testing::Test {
protected:
    void TearDown() override { StandIn_FailHeapAllocationsAfter(-1); }
};

// The stand-in has the process heap only; Windows documents no check of the
// handle.
TEST_F(HeapTest, OtherHeapsAreInvalidHandles) {
    int notAHeap = 0;
    EXPECT_EQ(HeapAlloc(&notAHeap, 0, 8), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST_F(HeapTest, InjectedFailuresStartAfterTheGivenSuccesses) {
    HANDLE heap = GetProcessHeap();
    StandIn_FailHeapAllocationsAfter(2);
    void* first = HeapAlloc(heap, 0, 16);
    void* second = HeapAlloc(heap, 0, 16);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Cleared in each round, so that every failure has to set the error itself.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(HeapAlloc(heap, 0, 16), nullptr);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
    }
    StandIn_FailHeapAllocationsAfter(-1);
    void* third = HeapAlloc(heap, 0, 16);
    EXPECT_NE(third, nullptr);
    for (void* block : {first, second, third}) HeapFree(heap, 0, block);
}

// Here the injection ends by itself: one success, one failure, then normal service again without a
// reset.
TEST_F(HeapTest, AOneOffFailureEndsTheInjection) {
    HANDLE heap = GetProcessHeap();
    StandIn_FailOneHeapAllocationAfter(1);
    void* first = HeapAlloc(heap, 0, 16);
    EXPECT_NE(first, nullptr);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(HeapAlloc(heap, 0, 16), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    void* third = HeapAlloc(heap, 0, 16);
    void* fourth = HeapAlloc(heap, 0, 16);
    EXPECT_NE(third, nullptr);
    EXPECT_NE(fourth, nullptr);
    for (void* block : {first, third, fourth}) HeapFree(heap, 0, block);
}

TEST_F(HeapTest, ZeroSuccessesFailsTheVeryNextAllocation) {
    StandIn_FailHeapAllocationsAfter(0);
    EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 1), nullptr);
}

// The threads make 4 * 200 = 800 attempts on a budget of 300. Exactly 300 may succeed, so no two
// threads may spend the same unit, and freeing a block must not give its unit back.
TEST_F(HeapTest, BudgetIsSharedExactlyAcrossThreads) {
    constexpr int threads = 4;
    constexpr int attemptsPerThread = 200;
    constexpr long long budget = 300;
    StandIn_FailHeapAllocationsAfter(budget);
    std::atomic<int> successes{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < attemptsPerThread; ++i) {
                void* block = HeapAlloc(GetProcessHeap(), 0, 8);
                if (block != nullptr) {
                    ++successes;
                    HeapFree(GetProcessHeap(), 0, block);
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(successes.load(), budget);
}

}  // namespace
