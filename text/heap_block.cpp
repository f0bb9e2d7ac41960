/*
 * Allocates blocks from the process heap and does the size arithmetic for them, throwing on
 * overflow just as on exhaustion, so that callers meet one kind of failure.
 */
#include "text/heap_block.h"

#include <limits>

#include "platform/win32.h"
#include "text/vell_exception.h"

namespace text_heap {

char* Allocate(std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max()) ThrowBadAllocation();
    void* block = HeapAlloc(GetProcessHeap(), 0, static_cast<std::size_t>(size));
    if (block == nullptr) ThrowBadAllocation();
    return static_cast<char*>(block);
}

void Release(char* block) noexcept { HeapFree(GetProcessHeap(), 0, block); }

std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
    if (a > std::numeric_limits<std::uint64_t>::max() - b) ThrowBadAllocation();
    return a + b;
}

std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) {
    // Testing b first avoids dividing by zero.
    if (b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b) ThrowBadAllocation();
    return a * b;
}

}  // namespace text_heap
