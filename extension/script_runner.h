// The script runner: hands one host call to every listed script.
#pragma once

#include "text/vell_cp_string.h"

namespace extension {

// For every script of the list runs prefix + module name + suffix in the main
// namespace. An import pass ("import " + module name) switches the current
// directory to each script's folder and restores it afterwards; a call pass
// (module name + ".XT_...(arguments)") leaves the directory alone. A failed
// statement is written to the host's message window and the next script is
// still served.
void RunInScripts(const VellCPString& prefix, const VellCPString& suffix, bool importPass);

}  // namespace extension
