/*
 * Turns the debugging options into calls of Python functions that the built-in source defines. The
 * constructor registers SetUp to run before the first listed script is imported, and AfterInit
 * runs it if that has not happened. LineStarted and Console do nothing until SetUp has been
 * entered. Values reach Python as literals in the statement text.
 */
#include "xthost/run/debug_aids.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "debug_aids_source.h"
#include "xthost/run/host_python.h"
#include "xthost/terminal/screen.h"

namespace xthost {
namespace {

constexpr const char* kFailedStatement = "Failed to execute ";

std::string Boolean(bool value) { return value ? "True" : "False"; }

// --debugpy's address as Python's (host, port), or None.
std::string DebugpyAddress(const Options& options) {
    if (!options.debugpy) return "None";
    return "(" + PythonLiteral(options.debugpy->host) + ", " + std::to_string(options.debugpy->port) + ")";
}

// Python receives the pointer as a plain decimal integer.
std::string HandleNumber(void* handle) { return std::to_string(reinterpret_cast<std::uintptr_t>(handle)); }

}  // namespace

bool TerminalRun(const Options& options) { return options.pdb || options.console; }

std::string ScriptModuleName(const std::string& script) {
    std::filesystem::path path(script);
    // "dir/find.py" gives "find"; an entry with another extension or none gives an empty name,
    // which the constructor leaves out.
    if (path.extension() != ".py") return {};
    return path.stem().string();
}

DebugAids::DebugAids(const Options& options, const std::vector<std::string>& scripts, bool captured)
    : options_(options), captured_(captured) {
    if (!PythonLibraryLoaded()) {
        missing_ = options.pdb || options.console || options.debugpy;
        return;
    }
    armed_ = true;
    std::vector<std::string> modules;
    for (const std::string& script : scripts) {
        std::string name = ScriptModuleName(script);
        if (!name.empty()) modules.push_back(name);
    }
    // The callback holds `this`, so the destructor has to withdraw it. `options` is kept by
    // reference and must outlive this object.
    CallBeforeFirstImport(std::move(modules), [this] { SetUp(); });
}

DebugAids::~DebugAids() {
    if (armed_) ForgetFirstImport();
}

void DebugAids::SetUp() {
    if (!armed_ || setUp_) return;
    // Set before any Python runs, so that a second call, even one made during the setup, returns
    // at once.
    setUp_ = true;
    if (!RunHostPython(kDebugAidsSource)) return;
    RunHostPython("setup(" + std::to_string(fileno(HostErrorStream())) + ", " + Boolean(isatty(STDIN_FILENO) != 0) +
                  ", " + Boolean(options_.pdb) + ", " + Boolean(captured_) + ", " + DebugpyAddress(options_) + ")");
}

void DebugAids::AfterInit() { SetUp(); }

void DebugAids::LineStarted(const std::string& line) {
    // Matches only at the start of the line; the same words further on do not count.
    if (!setUp_ || !options_.pdb || line.rfind(kFailedStatement, 0) != 0) return;
    RunHostPython("post_mortem(" + PythonLiteral(line) + ")");
}

void DebugAids::Console(void* volume, void* evidence) {
    if (!setUp_) return;
    RunHostPython("console(" + HandleNumber(volume) + ", " + HandleNumber(evidence) + ")");
}

}  // namespace xthost
