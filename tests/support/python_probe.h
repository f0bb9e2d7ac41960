// Looks into the interpreter that Quillon embeds, from the host's side:
// libpython is already loaded (by Quillon.so), so its functions are taken
// from there; the host itself never links it.
#pragma once

namespace testhost {

// Whether the embedded interpreter runs.
bool InterpreterRunning();
// Runs Python source in __main__ on the calling thread (which holds the
// interpreter's lock, as the host's thread does); true when it raised nothing.
bool RunPython(const char* source);
// Whether the calling thread has a Python error pending.
bool ErrorPending();

}  // namespace testhost
