// The version argument of the last XT_Init: the host version × 100 in the
// high 16 bits (2180 for 21.8), then the service release and the language.
// Functions whose flags depend on the host version read it here.
#pragma once

#include <cstdint>

namespace host {

void SetInitVersion(std::uint32_t version) noexcept;
std::uint32_t InitVersion() noexcept;
// The host version × 100; 0 before the first XT_Init.
inline std::uint32_t HostVersionNumber() noexcept { return InitVersion() >> 16; }

}  // namespace host
