// The Python that runs in the process, if any: xthost does not link Python,
// but an X-Tension such as Quillon brings a libpython with it. Its version
// is asked of that library (Py_GetVersion) once XT_Init has returned.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xthost {

// Whether a loaded object's file name (its last part) is CPython's shared
// library: "libpython3.<minor>[flags].so[.<anything>]", e.g.
// libpython3.11.so.1.0 or libpython3.13t.so.1.0.
bool IsPythonLibraryName(std::string_view fileName);

// Py_GetVersion's text up to its first space ("3.11.2"); nothing when it
// is empty or does not look like a version.
std::optional<std::string> VersionWord(const char* text);

// The version of the first CPython library loaded in the process, or
// nothing when there is none (a native X-Tension). Py_GetVersion needs
// neither the GIL nor an interpreter: it returns a static text (before
// 3.12 formatted anew into a static buffer on each call, always the same
// bytes, so a call in a script's thread at the same time changes nothing
// that is read), and the text is copied at once. The library stays loaded:
// the X-Tension that brought it is never unloaded.
std::optional<std::string> LoadedPythonVersion();

// The file name and line of the script's statement that makes the current
// call ("entropy.py:14"): the innermost Python frame of the calling thread,
// asked of the process's libpython; empty when no Python runs there, the
// thread does not hold the GIL or runs no Python code. Looks up nothing in
// the frame but its code's file name and its line.
std::string PythonCallSite();

// A symbol of the first CPython library loaded in the process, or null.
// The library stays loaded (as above).
void* LoadedPythonSymbol(const char* name);

}  // namespace xthost
