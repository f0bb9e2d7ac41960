// The script runner: hands one host call to every listed script.
#pragma once

#include <cstddef>
#include <vector>

#include "extension/script_entries.h"
#include "extension/script_list.h"
#include "host/current_script.h"
#include "text/vell_cp_string.h"

namespace extension {

// Whether a pass can serve scripts: there is a list, the interpreter runs
// and the main namespace is held.
bool PassCanRun();

// Clears the current script name when a pass ends, also when it is left by
// an exception.
class CurrentScriptScope {
public:
    CurrentScriptScope() = default;
    CurrentScriptScope(const CurrentScriptScope&) = delete;
    CurrentScriptScope& operator=(const CurrentScriptScope&) = delete;
    ~CurrentScriptScope() { host::SetCurrentScriptName(nullptr); }
};

// Serves every entry of the list in order, folder entries included:
// publishes a script's file name as the current script name, then visits the
// entry. Does nothing without a list or a running interpreter. Inline, since
// a call pass runs it for every item.
template <typename Visit>
void ForEachEntry(const Visit& visit) {
    if (!PassCanRun()) return;
    const CurrentScriptScope scope;
    const std::vector<ScriptEntry>& entries = ScriptEntries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const ScriptEntry& entry = entries[index];
        if (entry.fileName != nullptr) host::SetCurrentScriptName(entry.fileName);
        visit(entry, index);
    }
}

// Runs one statement of the entry's script in the main namespace as a
// single-input statement; a failure is reported.
void RunStatement(const ScriptEntry& entry, const VellCPString& statement);

// Writes "Failed to execute " + statement + the pending error's text to the
// host's message window, and the traceback to the interpreter's standard
// error; no error stays pending.
void ReportFailedStatement(const ScriptEntry& entry, const VellCPString& statement);

// The import pass: for every script of the list runs "import " + module name
// in the main namespace, from the script's folder (a folder entry's folder
// is entered too; the current directory is restored when the pass ends). A
// failed import is reported and the next script is still served.
void ImportScripts();

}  // namespace extension
