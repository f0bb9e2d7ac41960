// What one run (XT_Init to XT_Done) gives the scripts, on top of the
// interpreter that lives for the whole process: a fresh main namespace,
// script modules imported anew from their files, and the scripts' folders
// on the module search path; XT_Done takes all of it back.
#pragma once

#include "text/vell_cp_string.h"

namespace extension {

// Empties the main namespace back to what a new interpreter's __main__ holds
// and drops the listed scripts' modules (and every module imported from a
// listed script's folder) from sys.modules, so the next import pass loads
// them from their files again.
void BeginScriptRun();

// Puts a script folder, made absolute against the current directory as the
// interpreter resolves it, at the front of the module search path, once per
// run. Returns that absolute path (UTF-16); the folder itself, and nothing
// added, when it cannot be resolved.
VellCPString AddScriptFolder(const VellCPString& folder);

// Does for the run what the end of an interpreter did: runs the exit
// handlers that the scripts registered with atexit (once; the next run
// registers its own), flushes sys.stdout and sys.stderr and puts the
// interpreter's own streams back, empties the main namespace, drops the
// scripts' modules and takes the folders added in this run off the search
// path, so the run's objects are destroyed and the files they left open are
// closed.
void EndScriptRun();

}  // namespace extension
