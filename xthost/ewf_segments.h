// What an EWF (E01) segment file's sections say, checked before libewf reads
// it: libewf trusts the numbers and allocates by them, so a cut-off segment
// or a chunk size, chunk count or table that the files cannot hold is
// refused here instead.
#pragma once

#include <string>

namespace xthost {

// Empty when the segment can be given to libewf; otherwise why not, as the
// rest of a line that starts with the path ("is truncated: ...").
std::string CheckEwfSegment(const std::string& path);

}  // namespace xthost
