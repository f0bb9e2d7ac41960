// A call pass: every listed script's function of the entry point's name is
// called with the call's arguments, as the statement module name + call
// suffix would call it, in the main namespace.
//
// A script whose module name is a plain ASCII identifier (and no keyword) is
// served by a direct call: the name is looked up in the main namespace, then
// in its builtins, the function taken as an attribute, called with the
// arguments as int objects (and the hit text as a str), and its result handed
// to sys.displayhook, all again on every call. Every other script is served
// by the statement itself. Both give the same failure line, composed only
// when a call fails.
//
// In the Linux build, setting QUILLON_CALLS_AS_STATEMENTS in the environment
// before XT_Init serves every script by its statement (for comparisons).
#pragma once

#include "extension/entry_point_call.h"

namespace extension {

void CallScripts(const EntryPointCall& call);

// Takes hold of what direct calls reuse from the interpreter; called each
// time the interpreter is found running, before any script of the start,
// with whether Quillon has just started it.
void PrepareCallPasses(bool interpreterJustStarted);

}  // namespace extension
