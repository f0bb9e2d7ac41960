// Windows FILETIME values (100 ns since 1601-01-01 UTC) from Unix times.
#pragma once

#include <cstdint>
#include <ctime>

namespace xthost {

// 0 (unknown) for a time of 0 seconds and 0 nanoseconds.
constexpr std::int64_t ToFileTime(std::time_t seconds, std::uint64_t nanoseconds) {
    constexpr std::int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 as FILETIME
    if (seconds == 0 && nanoseconds == 0) return 0;
    return kUnixEpoch + static_cast<std::int64_t>(seconds) * 10000000 + static_cast<std::int64_t>(nanoseconds / 100);
}

}  // namespace xthost
