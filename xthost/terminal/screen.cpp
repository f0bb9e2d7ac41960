#include "xthost/terminal/screen.h"

#include <atomic>

namespace xthost {
namespace {
std::atomic<std::FILE*> hostErrorStream{nullptr};
}  // namespace

std::recursive_mutex& ScreenMutex() {
    // Never destroyed: the host's windows still write while statics end.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

std::FILE* HostErrorStream() {
    std::FILE* stream = hostErrorStream.load();
    return stream != nullptr ? stream : stderr;
}

void SetHostErrorStream(std::FILE* stream) { hostErrorStream.store(stream); }

}  // namespace xthost
