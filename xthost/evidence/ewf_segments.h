// What an EWF (E01) segment file's sections say, checked before libewf reads
// it: libewf trusts the numbers and allocates by them, and it reads on past
// a section it cannot use (a damaged descriptor drops a segment's table, and
// every later chunk is read one segment early), so every descriptor's and
// table's checksum, the chain of sections, the values that identify the
// acquisition and what each text section inflates to are checked here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xthost {

// A set that libewf can read only in part: the segments from the first that
// it may be given, how many of the media's chunks they place (the media
// after them reads as zeros), and the line that says why.
struct ShortSet {
    std::string reason;   // what is missing or damaged, naming the segment
    std::string rangeIs;  // what the bytes after those chunks are: "missing", "damaged"
    std::size_t usableSegments = 0;
    std::uint64_t placedChunks = 0;
};

// Empty when the segments can be given to libewf; otherwise why the first
// that cannot, as a line that starts with its path ("... is truncated: ...").
// With `shortSet`, a set that only stops short, or whose later segments
// cannot be placed safely, is accepted and described there (reason empty
// when it is whole).
std::string CheckEwfSegments(const std::vector<std::string>& paths, ShortSet* shortSet = nullptr);

}  // namespace xthost
