// Whether the X-Tension's process ended as the host ends it. A script may end
// the process itself (os._exit(0) in Python, _exit or exit in C) in the
// middle of an entry point; the process then exits with the code it chose
// and no code of the host runs after it, so the run would look clean. The
// run therefore takes place in a child process, and the entry point in
// progress is kept in memory shared with the parent, which waits for the
// child and says how it ended.
#pragma once

#include <cstdint>
#include <functional>

#include "xthost/run/exit_reason.h"

namespace xthost {

// Forks. In the child (the run) it returns -1 and the run goes on; the
// parent waits for the child and returns the exit code to end with: the
// run's own when the host ended it, else non-zero after one line on
// standard error naming the entry point (and item) in progress, and after
// calling `endedElsewhere` with how it ended (a signal, or the X-Tension
// ending the process; the line says where) when the run had not been ended
// by the host. Signals that end a run are passed to the child, and the
// parent then ends as it did.
int SuperviseRun(const std::function<void(const RunExit&)>& endedElsewhere = {});

// In the run: the X-Tension's entry point `name` (a string literal) is
// called, for `item` (-1: none); and it has returned.
void EnterEntryPoint(const char* name, std::int64_t item = -1);
void LeaveEntryPoint();
// In the run: the host ends the process with `code` from here on.
void RunEnded(int code);

}  // namespace xthost
