// The run with --script or --run-folder: xthost arranges the run folder
// (a temporary one unless given), starts its copy there with the same
// command line, waits for it and passes its exit status on; signals that
// end a run are passed to it, and a temporary folder is removed however
// the run ends.
#pragma once

#include <string>
#include <vector>

#include "xthost/run/options.h"

namespace xthost {

// Runs `arguments` (the command line after the program's name, parsed into
// `options`) in the run folder; returns the exit code to end with. When
// the folder cannot be arranged or its xthost started, says so, writes the
// results file (if asked for) and returns 1.
int RunInRunFolder(const std::vector<std::string>& arguments, const Options& options);

// Whether this process is the xthost that a run folder's arrangement
// started, and in which kind of folder; the mark is taken out of the
// environment, so that the X-Tension's own processes do not see it.
enum class RunFolderMark { kNone, kKept, kTemporary };
RunFolderMark TakeRunFolderMark();

}  // namespace xthost
