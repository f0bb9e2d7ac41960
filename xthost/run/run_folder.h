// The run folder: X-Tensions such as Quillon read their configuration
// (Python.cfg) from the folder of the host's executable. To run a chosen set
// of scripts without touching the build folder, xthost places itself (a hard
// link, or a copy) and a Python.cfg listing the scripts in a folder of their
// own, and runs from there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xthost {

// The running executable and its folder.
std::string ExecutablePath();
std::string ExecutableFolder();
// The X-Tension loaded when none is given: Quillon.so beside the executable.
std::string DefaultXTension();

// Python.cfg as the selection dialog writes it: each path as UTF-16LE with a
// zero unit, then one more zero unit.
std::vector<std::uint8_t> PythonCfgBytes(const std::vector<std::string>& paths);

// Puts the executable and Python.cfg (listing `scripts`, as absolute paths;
// no scripts: the folder's Python.cfg stays as it is) into `folder`,
// creating it if needed. Returns the executable's path in the
// folder, or an empty string with a reason in `error`.
std::string ArrangeRunFolder(const std::string& folder, const std::vector<std::string>& scripts, std::string& error);

// Removes what ArrangeRunFolder put there, and the folder when empty.
void RemoveRunFolder(const std::string& folder);

}  // namespace xthost
