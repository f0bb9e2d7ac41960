// The text sections of an EWF segment (header, header2, xheader, xhash) are
// zlib streams that libewf inflates whole into memory: one of a few hundred
// kilobytes can claim gigabytes. They are inflated here first, through a
// small window, counting the bytes instead of keeping them.
#pragma once

#include <cstdint>
#include <cstdio>

namespace xthost {

// What EWF's text sections hold (case data, acquisition dates, notes) is a
// few kilobytes; a section that inflates past this is refused.
constexpr std::int64_t kMostEwfTextBytes = 16 << 20;

struct Inflated {
    bool whole = false;      // a complete zlib stream whose checksum holds
    bool tooLarge = false;   // stopped past `limit`
    std::int64_t bytes = 0;  // inflated so far
    std::uint32_t crc = 0;   // CRC-32 of the inflated bytes, to compare sections
};

// Inflates `size` bytes at `offset` of `file`, no further than `limit`.
Inflated InflateSection(std::FILE* file, std::int64_t offset, std::int64_t size, std::int64_t limit);

}  // namespace xthost
