// The host's version as XT_Init gave it, for the xwf functions whose host
// call answers differently from one version on.
#pragma once

#include <cstdint>

namespace host {

// XT_Init's version argument: its high 16 bits are the version × 100 (2140
// for 21.4); the service release and the language below them are dropped.
void RecordHostVersion(std::uint32_t initVersion) noexcept;
// The version × 100 of the last XT_Init; 0 before the first.
std::uint32_t HostVersion() noexcept;

// v21.3: from here XWF_SetItemType (and the other set-item functions)
// answer success or failure. The previews of 21.3 before Preview 4 did not
// yet, but carry the same number and cannot be told apart: they count as 21.3.
inline constexpr std::uint32_t kSetItemResultsVersion = 2130;

}  // namespace host
