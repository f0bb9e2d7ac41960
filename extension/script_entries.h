// How the runner reads the script list: entries in order up to the empty
// one. An entry that ends in ".py" (exactly; ".PY" does not count) is a
// script: its folder is the text before its last separator, its module name
// the file name after it without ".py". Any other entry is a folder entry.
#pragma once

#include "text/vell_cp_string.h"

namespace extension {

struct ScriptEntry {
    VellCPString folder;        // UTF-16; empty when the entry names none
    VellCPString moduleName;    // UTF-16; empty for a folder entry or a file named ".py"
    const char16_t* fileName;   // the script's file name inside the list; null for a folder entry
};

// Takes apart one NUL-ended entry; fileName points into it.
ScriptEntry ReadScriptEntry(const char16_t* entry);

}  // namespace extension
