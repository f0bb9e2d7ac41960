// The terminal that the host shares with the X-Tension: one lock for every
// write to the message window and the progress bar (the thread that reads
// the X-Tension's output writes there too), and the host's own standard
// error, which stays apart while the X-Tension's is captured.
#pragma once

#include <cstdio>
#include <mutex>

namespace xthost {

// Held around every write to the message window or the progress bar;
// recursive, as a message lifts the bar and the bar ends an open message.
std::recursive_mutex& ScreenMutex();

// Where the host's own diagnostics, prompts and progress bar go: standard
// error, or a copy of it while the X-Tension's standard error is captured.
std::FILE* HostErrorStream();
void SetHostErrorStream(std::FILE* stream);

}  // namespace xthost
