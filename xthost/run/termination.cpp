#include "xthost/run/termination.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace xthost {
namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

// Lock-free, so the handler may use them.
std::atomic<int> received{0};
std::atomic<pid_t> passTo{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

void OnSignal(int signal, siginfo_t* info, void*) {
    int savedErrno = errno;
    // Ctrl-C on the terminal reaches the whole process group: the run
    // folder's xthost stops its run and ends, and this one passes that on.
    bool fromTerminal = signal == SIGINT && info != nullptr && info->si_code == SI_KERNEL;
    if (!fromTerminal) {
        received.store(signal);
        pid_t child = passTo.load();
        if (child > 0) kill(child, signal);
    }
    errno = savedErrno;
}

}  // namespace

void WatchTerminationSignals() {
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : kWatched) sigaction(signal, &action, nullptr);
}

void PassSignalsTo(pid_t child) {
    passTo.store(child);
    // A signal that came before the process existed is passed on now.
    int early = received.load();
    if (child > 0 && early != 0) kill(child, early);
}

int TerminationSignal() { return received.load(); }

bool IsTerminationSignal(int signal) {
    for (int watched : kWatched) {
        if (signal == watched) return true;
    }
    return false;
}

void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace xthost
