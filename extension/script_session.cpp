/*
 * Gives each script run a clean start inside one interpreter that lives on. The work is done by
 * the Python functions of kSessionSource, which Session runs on first use into a private
 * dictionary; the C++ side packs arguments and reaches them by name through CallSession. Those
 * functions share state between calls: the folders added to sys.path, the exit handlers caught by
 * the replaced atexit.register, and the saved starting values of the main namespace. A run goes
 * through BeginScriptRun, then AddScriptFolder during the imports, then EndScriptRun, whose steps
 * depend on their order.
 */
#include "extension/script_session.h"

#include <Python.h>

#include "extension/main_namespace.h"
#include "extension/python_library.h"
#include "extension/python_text.h"
#include "extension/run_source.h"
#include "extension/script_list.h"
#include "text/py_ref.h"

namespace extension {
namespace {

// The bookkeeping is plain Python, run in a namespace of its own.
constexpr const char* kSessionSource = R"PY(
import atexit, gc, os, sys

_added_folders = []
_fresh_main = None
_main = None
_script_exits = []

def _inside(path, folders):
    try:
        path = os.path.abspath(path)
    except (TypeError, ValueError):
        return False
    return any(path == folder or path.startswith(folder.rstrip(os.sep) + os.sep) for folder in folders)

def _module_file(module):
    file = getattr(module, '__file__', None)
    return file if isinstance(file, str) else None

def forget_modules(folders, names, release):
    # A relative folder was resolved when the import pass entered it; the
    # run's added folders hold what it became.
    folders = [os.path.abspath(folder) for folder in folders if folder] + _added_folders
    dropped = []
    for name, module in list(sys.modules.items()):
        file = _module_file(module)
        if name in names or (file is not None and _inside(file, folders)):
            del sys.modules[name]
            dropped.append(module)
    if release:
        # As the interpreter's end does: the globals go by reference count,
        # so an open file is flushed by its own wrapper before its raw file
        # closes (a cyclic collection would close them in any order).
        for module in dropped:
            namespace = getattr(module, '__dict__', None)
            if isinstance(namespace, dict):
                for key in [key for key in namespace if key != '__builtins__']:
                    namespace[key] = None

def reset_main(main):
    global _fresh_main, _main
    _main = main
    if _fresh_main is None:
        _fresh_main = {key: main[key] for key in ('__name__', '__doc__', '__package__', '__loader__',
                                                   '__spec__', '__annotations__', '__builtins__') if key in main}
    main.clear()
    main.update(_fresh_main)
    main['__annotations__'] = {}

def add_folder(folder):
    folder = os.path.abspath(folder)
    if folder not in _added_folders:
        _added_folders.append(folder)
        if folder in sys.path:
            sys.path.remove(folder)
        sys.path.insert(0, folder)
    return folder

def take_folders_back():
    for folder in _added_folders:
        while folder in sys.path:
            sys.path.remove(folder)
    _added_folders.clear()

def collect():
    gc.collect()

# The interpreter lives on after a run, so its own exit never comes for the
# scripts: the exit handlers that scripts register are kept here and run at
# the run's end. Handlers that the library registers for the process (weakref
# finalizers, logging) stay with the interpreter; running them early would
# break it for later runs.
def _registered_by_script(frame):
    if frame is None:
        return False
    if _main is not None and frame.f_globals is _main:
        return True
    return _inside(frame.f_code.co_filename, _added_folders)

_process_register = atexit.register
_process_unregister = atexit.unregister

def _register(func, *args, **kwargs):
    if not callable(func):
        raise TypeError('the first argument must be callable')
    if _registered_by_script(sys._getframe(1)):
        _script_exits.append((func, args, kwargs))
        return func
    return _process_register(func, *args, **kwargs)

def _unregister(func):
    _script_exits[:] = [entry for entry in _script_exits if entry[0] != func]
    _process_unregister(func)

for _function, _original in ((_register, _process_register), (_unregister, _process_unregister)):
    _function.__name__ = _function.__qualname__ = _original.__name__
    _function.__doc__ = _original.__doc__
    _function.__module__ = 'atexit'
atexit.register = _register
atexit.unregister = _unregister

def _report(message):
    # Where the interpreter's end reports what it ignores.
    try:
        if sys.stderr is not None:
            print(message, file=sys.stderr)
            # Imported when first needed: at start it would cost a third of
            # the interpreter's own start.
            import traceback
            traceback.print_exc(file=sys.stderr)
    except BaseException:
        pass

def run_script_exits():
    # Last registered, first run, each once, as at the interpreter's exit; a
    # handler registered meanwhile is forgotten with the rest.
    exits = _script_exits[:]
    _script_exits.clear()
    for func, args, kwargs in reversed(exits):
        try:
            func(*args, **kwargs)
        except BaseException:
            _report('Exception ignored in atexit callback: %r' % (func,))
    _script_exits.clear()

def _flush_standard_streams():
    for name in ('stdout', 'stderr'):
        stream = getattr(sys, name, None)
        try:
            if stream is not None and not stream.closed:
                stream.flush()
        except BaseException:
            _report('Exception ignored in: %r' % (stream,))

def settle_streams():
    # What was written reaches its file; a stream that a script put in place
    # of the interpreter's own is let go (and so closed once nothing else
    # holds it), and the next run starts with the interpreter's streams.
    _flush_standard_streams()
    for name in ('stdin', 'stdout', 'stderr'):
        original = getattr(sys, '__%s__' % name, None)
        if getattr(sys, name, None) is not original:
            setattr(sys, name, original)
    _flush_standard_streams()
)PY";

// Holds the dictionary that is both the globals of the session functions and the place of their
// shared lists, so dropping it would lose the run's added folders and exit handlers.
PyRef sessionNamespace;

// Returns a borrowed reference, or null with the error pending; CallSession clears that error.
PyObject* Session() {
    if (sessionNamespace) return sessionNamespace.get();
    PyRef globals(PyDict_New());
    if (!globals) return nullptr;
    // PyEval_GetBuiltins lends its reference and the dictionary takes one of its own, so there is
    // nothing to release here.
    PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
    // The source is a whole module body, hence Py_file_input. The dictionary serves as globals and
    // locals alike, so each def lands where CallSession looks it up.
    PyRef result(RunSource(kSessionSource, Py_file_input, globals.get()));
    if (!result) return nullptr;
    // Kept only once the source has run to its end; after a failure the next call starts again
    // with a new dictionary.
    sessionNamespace = std::move(globals);
    return sessionNamespace.get();
}

// Calls one function of the session namespace and returns its result (null
// when it failed); errors are dropped: the bookkeeping must never stand in
// the way of the scripts.
PyRef CallSession(const char* function, PyObject* arguments) {
    PyRef result;
    PyObject* session = Session();
    // Callers pass the result of PyTuple_Pack unchecked, so a failed build arrives here as null.
    // It must not go on to PyObject_CallObject, which takes null to mean a call without arguments.
    if (session != nullptr && arguments != nullptr) {
        PyObject* callable = PyDict_GetItemString(session, function);  // borrowed
        if (callable != nullptr) result = PyRef(PyObject_CallObject(callable, arguments));
    }
    // Reached on every path, so a failed start, a failed argument build and an exception from the
    // function all end here.
    PyErr_Clear();
    return result;
}

// Drops the listed scripts' modules and those imported from their folders;
// release also empties their globals.
void ForgetListedModules(bool release) {
    PyRef folders(PyList_New(0));
    PyRef names(PyList_New(0));
    if (!folders || !names) {
        PyErr_Clear();
        return;
    }
    // An entry with folder "tools" and file "scan.py" adds "tools" to folders and "scan" to names;
    // forget_modules then drops the module named scan and every module whose __file__ lies under
    // tools. A folder entry adds only its folder.
    for (const ScriptEntry& entry : ScriptEntries()) {
        if (!entry.folder.IsEmpty()) {
            PyRef folder = PythonText(entry.folder);
            // PyList_Append takes its own reference, so the PyRef still releases the one it holds.
            if (folder) PyList_Append(folders.get(), folder.get());
        }
        if (!entry.moduleName.IsEmpty()) {
            PyRef name = PythonText(entry.moduleName);
            if (name) PyList_Append(names.get(), name.get());
        }
        // An entry that fails is left out, and its error is dropped before the next entry makes
        // Python calls.
        PyErr_Clear();
    }
    PyRef arguments(PyTuple_Pack(3, folders.get(), names.get(), release ? Py_True : Py_False));
    CallSession("forget_modules", arguments.get());
}

// Passes the live dictionary, which reset_main clears in place, so pointers to it stay valid. The
// first call also saves the starting values that later resets restore, so it must come before any
// script has changed them. The same dictionary tells _register which handlers come from statements
// run in the main namespace.
void ResetMainNamespace() {
    PyObject* main = MainNamespace();
    if (main == nullptr) return;
    PyRef arguments(PyTuple_Pack(1, main));
    CallSession("reset_main", arguments.get());
}

}  // namespace

void BeginScriptRun() {
    if (!PythonRunning()) return;
    ResetMainNamespace();
    // Without release the dropped modules keep their globals, so code that still holds one of them
    // can go on using it.
    ForgetListedModules(false);
}

VellCPString AddScriptFolder(const VellCPString& folder) {
    PyRef path = PythonText(folder);
    // When the text cannot be converted, the null tuple makes CallSession return null and the
    // folder comes back as it was given.
    PyRef arguments(path ? PyTuple_Pack(1, path.get()) : nullptr);
    PyRef absolute = CallSession("add_folder", arguments.get());
    VellCPString result = absolute && PyUnicode_Check(absolute.get()) ? VellCPString(absolute.get()) : folder;
    PyErr_Clear();
    // Both outcomes leave in UTF-16, because the caller hands the text to SetCurrentDirectoryW.
    result.ConvertTo(codepage::kUtf16);
    return result;
}

// CallSession swallows errors, so a step that fails does not keep the later ones from running.
void EndScriptRun() {
    if (!PythonRunning()) return;
    PyRef noArguments(PyTuple_New(0));
    // As the interpreter's end: exit handlers first, then the streams.
    CallSession("run_script_exits", noArguments.get());
    // Flushes a stream that a script put in place while the globals behind it are still whole,
    // then lets it go.
    CallSession("settle_streams", noArguments.get());
    // Import statements bound the scripts' modules here, so clearing the main namespace gives up
    // those references before the modules themselves are emptied. Exit handlers may use both, so
    // they have already run.
    ResetMainNamespace();
    ForgetListedModules(true);
    // Has to follow forget_modules, which reads the added folders to recognise modules from
    // relative folders. Clearing the list lets the next run add them again.
    CallSession("take_folders_back", noArguments.get());
    // Reference counts alone do not free objects that refer to each other in a cycle; by now the
    // main namespace and the modules no longer hold them.
    CallSession("collect", noArguments.get());
    // Objects that the collection destroyed may have written.
    CallSession("settle_streams", noArguments.get());
}

}  // namespace extension
