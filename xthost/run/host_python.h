// The X-Tension's Python, reached from the host's side. xthost does not
// link Python: the functions are looked up in the CPython library that the
// X-Tension brought (Quillon links it), and the host's own Python code runs
// with the GIL held, in a namespace of its own (not the scripts' __main__,
// not in sys.modules).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace xthost {

// Whether a CPython library is loaded in the process.
bool PythonLibraryLoaded();

// Calls `then` once, when the first of `modules` is about to be imported
// (before its code runs), with the GIL held. It is a C audit hook, which
// CPython takes before its interpreter starts, so the X-Tension's start is
// not changed. False when there is no CPython library to take it.
bool CallBeforeFirstImport(std::vector<std::string> modules, std::function<void()> then);

// `then` is not called any more (CPython keeps the hook for its life).
void ForgetFirstImport();

// Runs `source` (statements) in the host's namespace; false when no
// interpreter runs or the code raised (its traceback then goes to the
// interpreter's standard error).
bool RunHostPython(const std::string& source);

// `text` as a Python string literal.
std::string PythonLiteral(const std::string& text);

}  // namespace xthost
