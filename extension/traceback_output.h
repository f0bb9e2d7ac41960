// The traceback of a failed statement on the interpreter's standard error,
// beside the message-window line that the runner writes.
#pragma once

#include <Python.h>

#include "extension/script_entries.h"
#include "text/vell_cp_string.h"

namespace extension {

// Writes to sys.stderr a header line naming the script file and the
// statement, then the exception as the interpreter prints it (type, message,
// every frame with file and line), then a hint when the module name cannot
// be imported as written. Nothing is written where sys.stderr is None or
// missing; a write that fails ends the output. No error stays pending.
void WriteTraceback(const ScriptEntry& entry, const VellCPString& statement, PyObject* type, PyObject* value,
                    PyObject* traceback);

}  // namespace extension
