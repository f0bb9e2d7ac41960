#include "host/host_version.h"

#include <atomic>

namespace host {

namespace {
// Script threads may read it while the host thread starts the next run.
std::atomic<std::uint32_t> version{0};
}  // namespace

void RecordHostVersion(std::uint32_t initVersion) noexcept { version.store(initVersion >> 16); }

std::uint32_t HostVersion() noexcept { return version.load(); }

}  // namespace host
