// SIGINT, SIGTERM and SIGHUP while xthost waits for the xthost of its run
// folder: the signal is passed on to that process (Ctrl-C on the terminal
// reaches it anyway), and once it has ended and the run folder has been
// removed, xthost ends as the signal ends a process.
#pragma once

#include <sys/types.h>

namespace xthost {

// Installs the handlers; from here on a signal is recorded, not acted on.
void WatchTerminationSignals();
// The process the signals are passed on to (0: none yet).
void PassSignalsTo(pid_t child);
// The signal that asked this process to end, or 0.
int TerminationSignal();
// Whether `signal` is one of the three.
bool IsTerminationSignal(int signal);
// Ends the process by `signal`, with its default action.
[[noreturn]] void EndBySignal(int signal);

}  // namespace xthost
