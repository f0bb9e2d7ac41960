// What xthost says about the Python.cfg that Quillon reads from the host's
// folder: a run without any script, a run that reads the one beside xthost
// (which an earlier --about may have written) and where --about wrote one.
#pragma once

#include <optional>
#include <string>

#include "xthost/run/run_folder_child.h"

namespace xthost {

// The file's bytes and time of change, or nothing when it cannot be read
// (there is none): a file written anew differs even with the same bytes.
std::optional<std::string> ConfigState(const std::string& path);

// "xthost: warning: no script to run: ..." on the host's error stream.
void SayNoScripts(const std::string& config, bool exists, bool inRunFolder);

// Without a run folder: the run's scripts are those of the Python.cfg
// beside xthost.
void SayScriptsBesideXthost(const std::string& config);

// XT_About wrote `config`; beside xthost, every later run without a run
// folder reads it; in a temporary run folder it goes with the folder.
void SayAboutWrote(const std::string& config, RunFolderMark runFolder);

}  // namespace xthost
