#include "extension/call_pass.h"

#include <Python.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "extension/call_arguments.h"
#include "extension/hit_text.h"
#include "extension/main_namespace.h"
#include "extension/module_name.h"
#include "extension/python_library.h"
#include "extension/script_list.h"
#include "extension/script_runner.h"
#include "extension/vector_call.h"
#include "text/py_ref.h"

namespace extension {
namespace {

// The interpreter's own sys dictionary, taken before any script runs: the
// statement path reads sys.displayhook from it, whatever sys.modules holds.
PyRef sysDictionary;
PyRef displayHookName;
PyRef builtinsName;
PyRef builtinsModuleName;
// The display hook that the interpreter was started with, when Quillon
// started it; null otherwise.
PyRef startingDisplayHook;
// The interpreter's own module dictionary, where its display hook looks for
// the builtins module (whatever sys.modules is bound to). The interpreter
// keeps the same one for its whole life; null when it is no dictionary.
PyRef interpreterModules;

// The running interpreter's vector call, when the build's API lacks it.
VectorCall runningVectorCall = nullptr;

// Interned entry-point names, by entry point; null where interning failed,
// and no script of that entry point is then called directly.
std::array<PyRef, kEntryPointCount> entryPointNames;

// Per script entry, the interned module name of a script served directly,
// or null for one served by its statement; rebuilt when the list changes.
struct DirectTargets {
    std::uint64_t listVersion = 0;
    std::vector<PyRef> moduleNames;
};
DirectTargets targets;

// The Linux build's switch for comparing both paths in tests and
// benchmarks. The Windows DLL takes no configuration from the environment.
bool CallsAsStatementsRequested() {
#ifdef _WIN32
    return false;
#else
    return std::getenv("QUILLON_CALLS_AS_STATEMENTS") != nullptr;
#endif
}

const std::vector<PyRef>& ModuleNames() {
    if (targets.listVersion == ScriptListVersion()) return targets.moduleNames;
    targets.listVersion = ScriptListVersion();
    targets.moduleNames.clear();
    const std::vector<ScriptEntry>& entries = ScriptEntries();
    targets.moduleNames.resize(entries.size());
    if (CallsAsStatementsRequested() || !sysDictionary) return targets.moduleNames;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].moduleName.IsEmpty()) continue;
        const std::string plain = PlainModuleName(entries[i].moduleName);
        if (plain.empty()) continue;
        targets.moduleNames[i] = PyRef(PyUnicode_InternFromString(plain.c_str()));
        PyErr_Clear();
    }
    return targets.moduleNames;
}

// The dictionary the statement would take its builtins from: those of the
// main namespace, a module's dictionary or a dictionary. Null, with no error
// pending, when they are anything else; the statement then decides.
PyObject* MainBuiltins(PyObject* main) {
    PyObject* builtins = PyDict_GetItemWithError(main, builtinsName.get());  // borrowed
    if (builtins != nullptr && PyModule_Check(builtins)) return PyModule_GetDict(builtins);
    if (builtins != nullptr && PyDict_CheckExact(builtins)) return builtins;
    PyErr_Clear();
    return nullptr;
}

enum class Lookup { kFound, kFailed, kUndecided };

// Finds the module name as LOAD_NAME does: in the main namespace, then in
// its builtins. kFailed leaves the error pending; kUndecided, with nothing
// pending, means builtins of a kind that only the statement handles.
Lookup LookUpModule(PyObject* main, PyObject* moduleName, PyRef& module) {
    PyObject* found = PyDict_GetItemWithError(main, moduleName);  // borrowed
    if (found == nullptr && !PyErr_Occurred()) {
        PyObject* builtins = MainBuiltins(main);
        if (builtins == nullptr) return Lookup::kUndecided;
        found = PyDict_GetItemWithError(builtins, moduleName);
    }
    if (found != nullptr) {
        module = PyRef::Borrow(found);
        return Lookup::kFound;
    }
    if (!PyErr_Occurred()) {
        const char* text = PyUnicode_AsUTF8AndSize(moduleName, nullptr);
        if (text != nullptr) PyErr_Format(PyExc_NameError, "name '%.200s' is not defined", text);
    }
    return Lookup::kFailed;
}

// The entry point as the attribute of the module; a new reference, or null
// with the error pending. A plain module's attribute is found in its
// dictionary first: ModuleType and object define no entry-point name and
// take no new attributes, so nothing in the type can come before the
// dictionary. Anything else, and a name the dictionary lacks (a module
// __getattr__, the AttributeError), takes the attribute protocol.
PyObject* EntryPointOf(PyObject* module, PyObject* entryPointName) {
    if (Py_TYPE(module) == &PyModule_Type) {
        PyObject* found = PyDict_GetItemWithError(PyModule_GetDict(module), entryPointName);  // borrowed
        if (found != nullptr) return Py_NewRef(found);
        if (PyErr_Occurred()) return nullptr;
    }
    return PyObject_GetAttr(module, entryPointName);
}

using CallArguments = ArgumentObjects<EntryPointCall::kMostArguments>;

// The call's arguments as Python objects; false with the error pending.
bool MakeArguments(const EntryPointCall& call, CallArguments& objects) {
    for (const EntryPointArgument& argument : call.Arguments()) {
        const HitText* text = std::get_if<HitText>(&argument);
        if (!objects.Add(text == nullptr ? PyLong_FromLongLong(*std::get_if<std::int64_t>(&argument))
                                         : HitTextValue(text->bytes, text->length)))
            return false;
    }
    return true;
}

// Whether handing None to the hook would do nothing: the interpreter's own
// hook shows nothing for None; it only fails when the builtins module has
// gone from the interpreter's modules.
bool ShowsNothing(PyObject* hook, PyObject* result) {
    if (result != Py_None || hook != startingDisplayHook.get() || !interpreterModules) return false;
    if (PyDict_GetItemWithError(interpreterModules.get(), builtinsModuleName.get()) != nullptr) return true;
    PyErr_Clear();
    return false;
}

// Hands a result to sys.displayhook, as a single-input statement does with
// the value of an expression (None included). False with the error pending.
bool Display(PyObject* result) {
    PyRef hook = PyRef::Borrow(PyDict_GetItemWithError(sysDictionary.get(), displayHookName.get()));
    if (!hook) {
        PyErr_Clear();
        PyErr_SetString(PyExc_RuntimeError, "lost sys.displayhook");
        return false;
    }
    if (ShowsNothing(hook.get(), result)) return true;
    PyRef shown(PyObject_CallFunctionObjArgs(hook.get(), result, nullptr));
    return static_cast<bool>(shown);
}

enum class DirectCall { kSucceeded, kFailed, kUndecided };

// The direct call. kFailed leaves the error pending for the report;
// kUndecided, with nothing done, means the statement must serve the script.
DirectCall CallDirectly(PyObject* moduleName, PyObject* entryPointName, const EntryPointCall& call) {
    PyRef module;
    const Lookup lookup = LookUpModule(MainNamespace(), moduleName, module);
    if (lookup == Lookup::kUndecided) return DirectCall::kUndecided;
    if (lookup == Lookup::kFailed) return DirectCall::kFailed;
    PyRef function(EntryPointOf(module.get(), entryPointName));
    if (!function) return DirectCall::kFailed;
    CallArguments arguments;
    if (!MakeArguments(call, arguments)) return DirectCall::kFailed;
    PyRef result(CallWithArguments(function.get(), arguments.data(), arguments.size(), runningVectorCall));
    return result && Display(result.get()) ? DirectCall::kSucceeded : DirectCall::kFailed;
}

}  // namespace

void PrepareCallPasses(bool interpreterJustStarted) {
    if (sysDictionary) return;
    runningVectorCall = FindVectorCall();
    for (std::size_t i = 0; i < kEntryPointCount; ++i)
        entryPointNames[i] = PyRef(PyUnicode_InternFromString(EntryPointName(static_cast<EntryPoint>(i))));
    displayHookName = PyRef(PyUnicode_InternFromString("displayhook"));
    builtinsName = PyRef(PyUnicode_InternFromString("__builtins__"));
    builtinsModuleName = PyRef(PyUnicode_InternFromString("builtins"));
    PyRef sys(PyImport_ImportModule("sys"));
    if (sys && displayHookName && builtinsName && builtinsModuleName)
        sysDictionary = PyRef::Borrow(PyModule_GetDict(sys.get()));
    if (sysDictionary && interpreterJustStarted)
        startingDisplayHook = PyRef::Borrow(PyDict_GetItemWithError(sysDictionary.get(), displayHookName.get()));
    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    if (modules != nullptr && PyDict_CheckExact(modules)) interpreterModules = PyRef::Borrow(modules);
    PyErr_Clear();
}

void CallScripts(const EntryPointCall& call) {
    PyObject* const entryPointName = entryPointNames[static_cast<std::size_t>(call.EntryPoint())].get();
    // Taken at the first script, when the pass is known to run.
    const std::vector<PyRef>* moduleNames = nullptr;
    // The call's text, composed once per pass and only when a statement or a
    // failure line needs it; composing it touches no Python state.
    std::unique_ptr<VellCPString> suffix;
    const auto statement = [&](const ScriptEntry& entry) {
        if (!suffix) suffix = std::make_unique<VellCPString>(call.Suffix());
        return entry.moduleName + *suffix;
    };
    ForEachEntry([&](const ScriptEntry& entry, std::size_t index) {
        if (entry.moduleName.IsEmpty()) return;
        if (moduleNames == nullptr) moduleNames = &ModuleNames();
        PyObject* moduleName = index < moduleNames->size() ? (*moduleNames)[index].get() : nullptr;
        const DirectCall direct = moduleName != nullptr && entryPointName != nullptr
                                      ? CallDirectly(moduleName, entryPointName, call)
                                      : DirectCall::kUndecided;
        if (direct == DirectCall::kFailed) ReportFailedStatement(entry, statement(entry));
        if (direct == DirectCall::kUndecided) RunStatement(entry, statement(entry));
    });
}

}  // namespace extension
