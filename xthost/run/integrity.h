// The evidence's integrity as a run reports it: the media hashes that an
// E01's acquisition stored, compared with the media (--verify), and the
// ranges whose data could not be read true.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "xthost/evidence/evidence.h"
#include "xthost/terminal/progress_window.h"

namespace xthost {

enum class Verdict { kMatch, kMismatch, kNothingStored, kUnreadable, kStopped };

// Reads all of the media, with progress, and compares its hashes with the
// stored ones; `line` is the one result line. `stopping` is asked before
// each read: true ends the reading (kStopped).
Verdict VerifyMedia(const Evidence& evidence, ProgressWindow& progress, std::string& line,
                    const std::function<bool()>& stopping = nullptr);

// One line per damaged range: where it is and what that means.
std::vector<std::string> DamageLines(const std::string& fileName, const std::vector<ByteRange>& ranges);

}  // namespace xthost
