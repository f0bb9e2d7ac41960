// The embedded interpreter. It is started by the first successful XT_Init
// and then runs for the rest of the process: C extension modules that
// scripts import (numpy, yaml's loader) cannot be initialised a second time
// in a re-started interpreter, and the host calls XT_Init/XT_Done many times.
#pragma once

#include <Python.h>

#include <string>

namespace extension {

struct InterpreterStart {
    bool running = false;
    // Why the interpreter did not start, as CPython says it (ASCII, no line
    // end); empty when it runs or no reason is known.
    std::string failure;
};

// Starts the interpreter unless it already runs; calls beforeFirstStart just
// before the first start (built-in modules must be registered then). A start
// that failed is never tried again in this process: CPython leaves its
// half-started state behind, and every later call answers with the first
// failure.
InterpreterStart EnsureInterpreterRunning(void (*beforeFirstStart)());

}  // namespace extension
