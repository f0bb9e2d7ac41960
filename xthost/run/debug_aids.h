// Debugging a script in a run: breakpoint() at a terminal and without one,
// --pdb's post-mortem, --debugpy's listener and --console. The work is done
// in the X-Tension's interpreter by the host's own Python (debug_aids.py,
// built into xthost as text); the X-Tension itself is not changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xthost/run/options.h"

namespace xthost {

// Whether the run gives the terminal to the script: its output is passed
// on as it comes (not captured and marked), with no progress bar.
bool TerminalRun(const Options& options);

class DebugAids {
public:
    // Arms the aids for a run whose Python.cfg lists `scripts`: they are set
    // up as the first of them is about to be imported, so that its import
    // and its XT_Init are covered. `captured`: the X-Tension's output goes
    // through the capture. Inert when no CPython library is loaded.
    DebugAids(const Options& options, const std::vector<std::string>& scripts, bool captured);
    ~DebugAids();
    DebugAids(const DebugAids&) = delete;
    DebugAids& operator=(const DebugAids&) = delete;

    // Whether the options need a Python that is not there.
    bool Missing() const { return missing_; }
    // After XT_Init: set up now when no listed script was imported.
    void AfterInit();
    // A message line has begun: with --pdb a failed statement's frame is
    // debugged post mortem.
    void LineStarted(const std::string& line);
    // --console over the volume just prepared; returns when it is left.
    void Console(void* volume, void* evidence);

private:
    void SetUp();

    const Options& options_;
    bool captured_;
    bool armed_ = false;
    bool setUp_ = false;
    bool missing_ = false;
};

// The module name Quillon imports a listed script under (its file name
// without ".py"), or empty for a folder entry.
std::string ScriptModuleName(const std::string& script);

}  // namespace xthost
