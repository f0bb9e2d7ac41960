/*
 * Holds the last start-up's whole version argument, unshifted, in an atomic that threads may read
 * concurrently.
 */
#include "host/init_version.h"

#include <atomic>

namespace host {
namespace {
std::atomic<std::uint32_t> initVersion{0};
}  // namespace

void SetInitVersion(std::uint32_t version) noexcept { initVersion.store(version); }
std::uint32_t InitVersion() noexcept { return initVersion.load(); }

}  // namespace host
