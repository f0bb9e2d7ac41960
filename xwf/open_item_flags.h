// The flags of XWF_OpenItem that scripts may pass: every bit whose meaning
// is certain, and 0x8000 (embed an e-mail's child objects) only on hosts
// that know it. Anything else is refused before the host is called.
#pragma once

#include <cstdint>

namespace xwf {

namespace open_item {
inline constexpr std::uint32_t kIncludeSlack = 0x0001;
inline constexpr std::uint32_t kNoErrorMessages = 0x0002;
inline constexpr std::uint32_t kPreferAlternativeData = 0x0008;
inline constexpr std::uint32_t kAlternativeData = 0x0010;
inline constexpr std::uint32_t kNoExtBlockLogic = 0x0080;
inline constexpr std::uint32_t kAsPdf = 0x0200;
inline constexpr std::uint32_t kTextUtf8 = 0x0400;
inline constexpr std::uint32_t kTextUtf16 = 0x0800;
inline constexpr std::uint32_t kByteOrderMark = 0x1000;
inline constexpr std::uint32_t kEmbedChildObjects = 0x8000;

inline constexpr std::uint32_t kAllowedEverywhere = kIncludeSlack | kNoErrorMessages | kPreferAlternativeData |
                                                    kAlternativeData | kNoExtBlockLogic | kAsPdf | kTextUtf8 |
                                                    kTextUtf16 | kByteOrderMark;
// The host version × 100 from which 0x8000 is known.
inline constexpr std::uint32_t kEmbedChildObjectsSince = 2180;
}  // namespace open_item

// Whether `flags` may be passed to XWF_OpenItem on this host, leaving out
// those in `excluded`; if not, a ValueError under the name of `function`
// is pending.
bool CheckOpenItemFlags(const char* function, std::int32_t flags, std::uint32_t excluded = 0);

}  // namespace xwf
