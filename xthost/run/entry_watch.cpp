#include "xthost/run/entry_watch.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "xthost/run/termination.h"

namespace xthost {
namespace {

// Written by the run, read by the parent once the run has ended. The names
// are string literals of the executable, at the same address in both.
struct EntryState {
    std::atomic<const char*> entry{nullptr};  // in progress, or the last one
    std::atomic<std::int64_t> item{-1};
    std::atomic<bool> inProgress{false};
    std::atomic<bool> ended{false};  // the host ends the process
    std::atomic<int> code{0};
};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free);

EntryState* state = nullptr;

// "during XT_ProcessItemEx of item 6", "after XT_Prepare", "before XT_Init".
std::string Where() {
    const char* entry = state->entry.load();
    if (entry == nullptr) return "before it was called";
    std::string where = std::string(state->inProgress.load() ? "during " : "after ") + entry;
    std::int64_t item = state->item.load();
    if (item >= 0) where += " of item " + std::to_string(item);
    return where;
}

}  // namespace

int SuperviseRun(const std::function<void(const RunExit&)>& endedElsewhere) {
    void* shared = mmap(nullptr, sizeof(EntryState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::fprintf(stderr, "xthost: cannot share the run's state (%s); the run is not watched\n", std::strerror(errno));
        return -1;
    }
    state = new (shared) EntryState();
    const pid_t parent = getpid();
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "xthost: cannot start the run's process (%s); the run is not watched\n",
                     std::strerror(errno));
        return -1;
    }
    if (child == 0) {
        // The run never outlives its watcher (killed, as a crash ends it).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(128 + SIGKILL);
        return -1;
    }
    WatchTerminationSignals();
    PassSignalsTo(child);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    PassSignalsTo(0);
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        std::string line = "the X-Tension's process was ended by signal " + std::to_string(signal) + " (" +
                           strsignal(signal) + ") " + Where();
        // A crash is placed; a signal that asks a run to end was asked for.
        if (!state->ended.load() && !IsTerminationSignal(signal)) {
            std::fprintf(stderr, "xthost: %s\n", line.c_str());
        }
        // Once the host has ended the run, what it wrote is complete.
        RunExit exit = SignalExit(signal, line);
        if (endedElsewhere && !state->ended.load()) endedElsewhere(exit);
        if (IsTerminationSignal(signal)) EndBySignal(signal);
        return exit.code;
    }
    if (state->ended.load()) return state->code.load();
    std::string line = "the X-Tension ended the process " + Where();
    std::fprintf(stderr, "xthost: %s\n", line.c_str());
    RunExit exit = ExitFor(ExitReason::kXTensionEndedProcess, line);
    if (endedElsewhere) endedElsewhere(exit);
    return exit.code;
}

void EnterEntryPoint(const char* name, std::int64_t item) {
    if (state == nullptr) return;
    state->entry.store(name);
    state->item.store(item);
    state->inProgress.store(true);
}

void LeaveEntryPoint() {
    if (state != nullptr) state->inProgress.store(false);
}

void RunEnded(int code) {
    if (state == nullptr) return;
    state->code.store(code);
    state->ended.store(true);
}

}  // namespace xthost
