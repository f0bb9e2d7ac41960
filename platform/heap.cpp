// The process heap over malloc/free, with failures that a host can inject.
#include <atomic>
#include <cstdlib>

#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

// The process heap's handle: an address of our own, never null.
char processHeap;

// How many more allocations may succeed before the injected failures
// start; negative while no failure is injected.
std::atomic<long long> allocationsBeforeFailure{-1};
// Whether only the first failing allocation fails, the injection ending with it.
std::atomic<bool> failOnlyOne{false};

// Takes one allocation from the injected budget; false when it is spent.
bool MayAllocate() {
    long long remaining = allocationsBeforeFailure.load();
    while (remaining > 0) {
        if (allocationsBeforeFailure.compare_exchange_weak(remaining, remaining - 1)) return true;
    }
    if (remaining == 0 && failOnlyOne.load()) {
        // Only the thread that ends the injection fails.
        return !allocationsBeforeFailure.compare_exchange_strong(remaining, -1);
    }
    return remaining < 0;
}

void Inject(long long successes, bool onlyOne) {
    failOnlyOne.store(onlyOne);
    allocationsBeforeFailure.store(successes < 0 ? -1 : successes);
}

}  // namespace

HANDLE WINAPI GetProcessHeap() { return &processHeap; }

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes) {
    if (heap != GetProcessHeap()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!MayAllocate()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Windows gives a distinct block for 0 bytes as well.
    const std::size_t size = bytes == 0 ? 1 : bytes;
    void* block = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, size) : std::malloc(size);
    if (block == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID memory) {
    if (heap != GetProcessHeap()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::free(memory);
    return TRUE;
}

void StandIn_FailHeapAllocationsAfter(long long successes) { Inject(successes, false); }

void StandIn_FailOneHeapAllocationAfter(long long successes) { Inject(successes, true); }
