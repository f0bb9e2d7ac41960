// A handle that is not open (never given out, closed, or an item ID passed
// where a handle belongs) reads as nothing here, and the real host's
// behaviour with it is undefined: it may read another object's data or
// crash. So xthost says so on its error stream, once per call site (the
// script's file and line when a script made the call, else the X-Tension's
// return address), so that a loop over every item gives one line:
//     xthost: XWF_Read at entropy.py:14: 0x7 is not an open handle (an item ID?); ...
#pragma once

#include <functional>
#include <string>

#include "xthost/functions/handles.h"

namespace xthost {

// The target of `handle`, as TargetOf gives it; a non-null handle that
// names nothing is said, once per call site. `caller` is the return
// address of the exported function.
const HandleTarget* OpenTargetOf(void* handle, const char* function, const void* caller);

// The script's file and line that makes the current call ("entropy.py:14"),
// or empty when no script makes it; set by the run when a Python runs in
// the process.
void SetScriptCallSite(std::function<std::string()> callSite);

// Forgets the call sites said so far (a test's fresh start).
void ForgetHandleCallSites();

}  // namespace xthost
