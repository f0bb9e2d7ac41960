// Scripts read before the run, without running them: Python's own parser,
// in a child process of Debian's Python, finds what would make a script do
// nothing or fail in the run (a misspelt entry point, none that the run
// calls, a file name that is no module name, a script listed twice, a
// syntax error), each said as "SCRIPT:LINE: text".
#pragma once

#include <string>
#include <vector>

#include "xthost/run/options.h"

namespace xthost {

// The entry points a run with `options` calls.
std::vector<std::string> CalledEntryPoints(const Options& options);

// The warnings for `scripts`, in order; a checker that cannot be run is
// one warning too.
std::vector<std::string> CheckScripts(const std::vector<std::string>& scripts, const std::vector<std::string>& called);

// The script files that the Python.cfg at `configPath` lists, as the
// X-Tension finds them from the current directory (none without the file).
std::vector<std::string> ListedScripts(const std::string& configPath);

}  // namespace xthost
