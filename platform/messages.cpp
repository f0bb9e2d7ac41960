// The message queues of the process's threads. There are no windows off
// Windows: every message is a thread message, posted by a host or by the
// extension, and DispatchMessageW hands it to the host's observer.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/host_callback.h"
#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

using Queue = std::deque<MSG>;

// Every thread's queue by thread ID. A thread has a queue from its first
// message call on; the queue goes with the thread.
class QueueRegistry {
public:
    void Register(DWORD threadId, Queue* queue) {
        std::lock_guard lock(mutex_);
        queues_[threadId] = queue;
    }
    void Unregister(DWORD threadId) {
        std::lock_guard lock(mutex_);
        queues_.erase(threadId);
    }
    // Runs action on the thread's queue under the registry's lock; false
    // when the thread has no queue.
    template <typename Action>
    bool WithQueue(DWORD threadId, Action action) {
        std::lock_guard lock(mutex_);
        const auto found = queues_.find(threadId);
        if (found == queues_.end()) return false;
        action(*found->second);
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_map<DWORD, Queue*> queues_;
};

QueueRegistry& Registry() {
    static QueueRegistry* const registry = new QueueRegistry;  // outlives every thread's queue
    return *registry;
}

class ThreadQueue {
public:
    ThreadQueue() : threadId_(GetCurrentThreadId()) { Registry().Register(threadId_, &queue_); }
    ~ThreadQueue() { Registry().Unregister(threadId_); }
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD ThreadId() const { return threadId_; }

private:
    DWORD threadId_;
    Queue queue_;
};

// The calling thread's queue, created on first use.
DWORD EnsureOwnQueue() {
    thread_local ThreadQueue queue;
    return queue.ThreadId();
}

DWORD MillisecondsSinceStart() {
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    // (HWND)-1 asks for thread messages only; any other window has none here.
    const bool windowMatches =
        window == nullptr || window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) || window == msg.hwnd;
    // WM_QUIT is retrieved whatever the filter.
    const bool filterMatches = (filterMin == 0 && filterMax == 0) || msg.message == WM_QUIT ||
                               (msg.message >= filterMin && msg.message <= filterMax);
    return windowMatches && filterMatches;
}

platform::HostCallback<StandInDispatchObserver>& DispatchObserver() {
    static auto* const observer = new platform::HostCallback<StandInDispatchObserver>;
    return *observer;
}

}  // namespace

DWORD WINAPI GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (threadId == GetCurrentThreadId()) EnsureOwnQueue();
    try {
        const MSG msg{nullptr, message, wParam, lParam, MillisecondsSinceStart(), POINT{0, 0}, 0};
        if (Registry().WithQueue(threadId, [&](Queue& queue) { queue.push_back(msg); })) return TRUE;
        SetLastError(ERROR_INVALID_THREAD_ID);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return FALSE;
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool found = false;
    Registry().WithQueue(EnsureOwnQueue(), [&](Queue& queue) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!Matches(*it, window, filterMin, filterMax)) continue;
            *msg = *it;
            if (removeMsg & PM_REMOVE) queue.erase(it);
            found = true;
            return;
        }
    });
    return found ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    // Keystroke messages count as translated whatever becomes of them.
    if (msg == nullptr) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: return TRUE;
        default: return FALSE;
    }
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    if (msg == nullptr) return 0;
    const auto [function, context] = DispatchObserver().Get();
    return function != nullptr ? function(msg, context) : 0;
}

std::size_t StandIn_QueuedMessageCount() {
    std::size_t count = 0;
    Registry().WithQueue(EnsureOwnQueue(), [&](Queue& queue) { count = queue.size(); });
    return count;
}

void StandIn_SetDispatchObserver(StandInDispatchObserver observer, void* context) {
    DispatchObserver().Set(observer, context);
}
