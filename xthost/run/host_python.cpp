#include "xthost/run/host_python.h"

#include <cstddef>
#include <cstring>
#include <exception>

#include "xthost/run/loaded_python.h"

namespace xthost {
namespace {

// CPython's objects stay opaque here.
struct PyObject;
using GilState = int;

// Looks a function up in the loaded CPython library, once.
template <typename Function>
Function PythonFunction(const char* name) {
    return reinterpret_cast<Function>(LoadedPythonSymbol(name));
}

// The C API functions used, looked up together.
struct Api {
    GilState (*gilEnsure)() = nullptr;
    void (*gilRelease)(GilState) = nullptr;
    int (*isInitialized)() = nullptr;
    PyObject* (*newDictionary)() = nullptr;
    PyObject* (*runString)(const char*, int, PyObject*, PyObject*, void*) = nullptr;
    void (*decRef)(PyObject*) = nullptr;
    void (*printError)() = nullptr;
    int (*addAuditHook)(int (*)(const char*, PyObject*, void*), void*) = nullptr;
    PyObject* (*tupleItem)(PyObject*, std::ptrdiff_t) = nullptr;  // Py_ssize_t
    const char* (*utf8)(PyObject*, std::ptrdiff_t*) = nullptr;
    void (*clearError)() = nullptr;

    bool Complete() const {
        return gilEnsure && gilRelease && isInitialized && newDictionary && runString && decRef && printError &&
               addAuditHook && tupleItem && utf8 && clearError;
    }
};

const Api& TheApi() {
    static const Api api = [] {
        Api found;
        found.gilEnsure = PythonFunction<decltype(found.gilEnsure)>("PyGILState_Ensure");
        found.gilRelease = PythonFunction<decltype(found.gilRelease)>("PyGILState_Release");
        found.isInitialized = PythonFunction<decltype(found.isInitialized)>("Py_IsInitialized");
        found.newDictionary = PythonFunction<decltype(found.newDictionary)>("PyDict_New");
        found.runString = PythonFunction<decltype(found.runString)>("PyRun_StringFlags");
        found.decRef = PythonFunction<decltype(found.decRef)>("Py_DecRef");
        found.printError = PythonFunction<decltype(found.printError)>("PyErr_Print");
        found.addAuditHook = PythonFunction<decltype(found.addAuditHook)>("PySys_AddAuditHook");
        found.tupleItem = PythonFunction<decltype(found.tupleItem)>("PyTuple_GetItem");
        found.utf8 = PythonFunction<decltype(found.utf8)>("PyUnicode_AsUTF8AndSize");
        found.clearError = PythonFunction<decltype(found.clearError)>("PyErr_Clear");
        return found.Complete() ? found : Api{};
    }();
    return api;
}

// Py_file_input.
constexpr int kFileInput = 257;

// Holds the GIL for a scope.
class Gil {
public:
    explicit Gil(const Api& api) : api_(api), state_(api.gilEnsure()) {}
    ~Gil() { api_.gilRelease(state_); }
    Gil(const Gil&) = delete;
    Gil& operator=(const Gil&) = delete;

private:
    const Api& api_;
    GilState state_;
};

// A new reference, given back with the GIL held.
class Reference {
public:
    Reference(const Api& api, PyObject* object) : api_(api), object_(object) {}
    ~Reference() {
        if (object_ == nullptr) return;
        Gil gil(api_);
        api_.decRef(object_);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
    PyObject* get() const { return object_; }

private:
    const Api& api_;
    PyObject* object_;
};

// The audit hook's state: the modules that trigger it and what it calls.
struct ImportWatch {
    std::vector<std::string> modules;
    std::function<void()> then;
    bool fired = false;
};

ImportWatch& Watch() {
    static ImportWatch watch;
    return watch;
}

int OnAuditEvent(const char* event, PyObject* arguments, void*) {
    ImportWatch& watch = Watch();
    if (watch.fired || std::strcmp(event, "import") != 0) return 0;
    const Api& api = TheApi();
    // Imports while the interpreter starts are its own.
    if (api.isInitialized() == 0) return 0;
    PyObject* name = api.tupleItem(arguments, 0);  // borrowed
    const char* text = name != nullptr ? api.utf8(name, nullptr) : nullptr;
    if (text == nullptr) {
        api.clearError();
        return 0;
    }
    for (const std::string& module : watch.modules) {
        if (module != text) continue;
        // Set first: what `then` imports passes through here too.
        watch.fired = true;
        // CPython called this hook: nothing may be thrown back into it.
        try {
            watch.then();
        } catch (const std::exception&) {
        }
        break;
    }
    return 0;
}

}  // namespace

bool PythonLibraryLoaded() { return TheApi().gilEnsure != nullptr; }

bool CallBeforeFirstImport(std::vector<std::string> modules, std::function<void()> then) {
    const Api& api = TheApi();
    if (!PythonLibraryLoaded()) return false;
    Watch().modules = std::move(modules);
    Watch().then = std::move(then);
    // Before the interpreter starts CPython keeps the hook for it.
    return api.addAuditHook(&OnAuditEvent, nullptr) == 0;
}

void ForgetFirstImport() {
    Watch().fired = true;
    Watch().then = nullptr;
}

bool RunHostPython(const std::string& source) {
    const Api& api = TheApi();
    if (!PythonLibraryLoaded() || api.isInitialized() == 0) return false;
    Gil gil(api);
    // The host's namespace lives as long as the interpreter, which is never
    // ended before the process.
    static const Reference names(api, api.newDictionary());
    if (names.get() == nullptr) {
        api.clearError();
        return false;
    }
    Reference result(api, api.runString(source.c_str(), kFileInput, names.get(), names.get(), nullptr));
    if (result.get() != nullptr) return true;
    api.printError();
    return false;
}

std::string PythonLiteral(const std::string& text) {
    std::string literal = "'";
    for (unsigned char c : text) {
        if (c == '\\' || c == '\'') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            literal += "\\x";
            literal += kHex[c >> 4];
            literal += kHex[c & 15];
        } else {
            literal += static_cast<char>(c);
        }
    }
    return literal + "'";
}

}  // namespace xthost
