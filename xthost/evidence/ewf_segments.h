// What an EWF (E01) segment file's sections say, checked before libewf reads
// it: libewf trusts the numbers and allocates by them, so a cut-off segment
// or a chunk size, chunk count or table that the files cannot hold is
// refused here instead.
#pragma once

#include <string>
#include <vector>

namespace xthost {

// Empty when the segments can be given to libewf; otherwise why the first
// that cannot, as a line that starts with its path ("... is truncated: ...").
std::string CheckEwfSegments(const std::vector<std::string>& paths);

}  // namespace xthost
