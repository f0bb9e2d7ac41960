// The console. The process's terminal stands for it; a process has one from
// its first AllocConsole on.
#include <atomic>

#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {
std::atomic<std::size_t> allocConsoleCalls{0};
std::atomic<bool> hasConsole{false};
}  // namespace

BOOL WINAPI AllocConsole() {
    ++allocConsoleCalls;
    // A process can have one console only.
    if (hasConsole.exchange(true)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

std::size_t StandIn_AllocConsoleCount() { return allocConsoleCalls.load(); }
