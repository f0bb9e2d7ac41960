// What an EWF (E01) segment file's sections say, checked before libewf reads
// it: libewf trusts the numbers and allocates by them, so a cut-off segment
// or a chunk size, chunk count or table that the files cannot hold is
// refused here instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xthost {

// A set whose last segments are missing: what is missing, and how many of
// the media's chunks (from the first on) the segments that are there place.
struct ShortSet {
    std::string missing;
    std::uint64_t placedChunks = 0;
};

// Empty when the segments can be given to libewf; otherwise why the first
// that cannot, as a line that starts with its path ("... is truncated: ...").
// With `shortSet`, a set that only stops short is accepted and described
// there (placedChunks 0 and missing empty when it is whole).
std::string CheckEwfSegments(const std::vector<std::string>& paths, ShortSet* shortSet = nullptr);

}  // namespace xthost
