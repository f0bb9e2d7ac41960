// The embedded interpreter. It is started by the first successful XT_Init
// and then runs for the rest of the process: C extension modules that
// scripts import (numpy, yaml's loader) cannot be initialised a second time
// in a re-started interpreter, and the host calls XT_Init/XT_Done many times.
#pragma once

#include <Python.h>

namespace extension {

// Starts the interpreter unless it already runs; calls beforeFirstStart just
// before the first start (built-in modules must be registered then). Returns
// whether the interpreter runs.
bool EnsureInterpreterRunning(void (*beforeFirstStart)());

}  // namespace extension
