// The script runner: hands one host call to every listed script.
#pragma once

#include <cstddef>

#include "extension/script_entries.h"
#include "text/vell_cp_string.h"

namespace extension {

// Serves every script of the list in order: publishes its file name as the
// current script name and, in an import pass, switches the current directory
// to its folder (restored when the pass ends); then visits each entry that
// has a module name. Does nothing without a list or a running interpreter.
using ScriptVisitor = void (*)(const ScriptEntry& entry, std::size_t index, const void* context);
void ForEachScript(bool importPass, ScriptVisitor visit, const void* context);

template <typename Visit>
void ForEachScript(bool importPass, const Visit& visit) {
    ForEachScript(
        importPass,
        [](const ScriptEntry& entry, std::size_t index, const void* context) {
            (*static_cast<const Visit*>(context))(entry, index);
        },
        &visit);
}

// Runs one statement of the entry's script in the main namespace as a
// single-input statement; a failure is reported.
void RunStatement(const ScriptEntry& entry, const VellCPString& statement);

// Writes "Failed to execute " + statement + the pending error's text to the
// host's message window, and the traceback to the interpreter's standard
// error; no error stays pending.
void ReportFailedStatement(const ScriptEntry& entry, const VellCPString& statement);

// The import pass: for every script of the list runs "import " + module name
// in the main namespace, from the script's folder. A failed import is
// reported and the next script is still served.
void ImportScripts();

}  // namespace extension
