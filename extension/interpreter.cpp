#include "extension/interpreter.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "extension/exports.h"
#include "extension/interpreter_library.h"
#include "extension/python_library.h"
#include "platform/win32.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace extension {
namespace {

// The interpreter keeps pointers into this library (the xwf module, its
// functions), so once it runs the library must stay mapped even when the
// host unloads the X-Tension.
void KeepExtensionLoaded() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(reinterpret_cast<const void*>(&XT_Init)), &self);
}

// A host may load the extension with RTLD_LOCAL, which hides libpython's
// symbols from the C extension modules that scripts import; they are made
// global before the interpreter starts.
void MakePythonSymbolsGlobal() {
#ifndef _WIN32
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&Py_Initialize), &info) != 0 && info.dli_fname != nullptr) {
        // The handle is kept on purpose: libpython stays loaded with the interpreter.
        (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
    }
#endif
}

// Why a start must not go through Py_Initialize: on an error (no
// "encodings" in the standard library, PYTHONHOME or PYTHONPATH pointing
// elsewhere, a damaged installation) it prints "Fatal Python error" and
// aborts, which ends the host and the examiner's case with it. The stable ABI
// has no start that returns instead, and checks made before the start could
// only guess at what CPython's own path search will find. Every versioned
// library from 3.8 on exports the pieces Py_Initialize is made of: it fills
// a configuration with _PyConfig_InitCompatConfig (the legacy defaults that
// Py_Initialize uses) and starts with Py_InitializeFromConfig, which returns
// a status. Quillon makes the same two calls and reads the status, so the
// interpreter starts exactly as Py_Initialize would start it, and a failure
// comes back as a reason. The configuration stays opaque: it is filled and
// read only by CPython, in a buffer larger than any release's.

// CPython's PyStatus, laid out alike in every release since 3.8.
struct Status {
    enum Type : int { kOk = 0, kError = 1, kExit = 2 };
    Type type;
    const char* function;
    const char* message;
    int exitCode;
};

using InitConfig = void (*)(void* config);
using StartFromConfig = Status (*)(const void* config);
using ClearConfig = void (*)(void* config);

// PyConfig is about 400 bytes in 3.11 and grows by a few fields a release.
constexpr std::size_t kConfigBytes = 16384;

template <typename Function>
Function FindFunction(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(FindInInterpreterLibrary(name)));
}

std::string Describe(const Status& status) {
    if (status.type == Status::kExit) {
        // Not std::to_string: its digit table would be a unique symbol that
        // the extension exports.
        char code[16];
        std::snprintf(code, sizeof code, "%d", status.exitCode);
        return std::string("the interpreter asked to exit with ") + code;
    }
    std::string reason;
    if (status.function != nullptr) reason.append(status.function).append(": ");
    reason.append(status.message != nullptr ? status.message : "unknown error");
    return reason;
}

InterpreterStart Start() {
    const auto initConfig = FindFunction<InitConfig>("_PyConfig_InitCompatConfig");
    const auto startFromConfig = FindFunction<StartFromConfig>("Py_InitializeFromConfig");
    const auto clearConfig = FindFunction<ClearConfig>("PyConfig_Clear");
    if (initConfig == nullptr || startFromConfig == nullptr || clearConfig == nullptr) {
        // A library without them: the stable ABI's own start is all there is.
        Py_Initialize();
        return {Py_IsInitialized() != 0, {}};
    }
    struct alignas(std::max_align_t) Config {
        std::byte bytes[kConfigBytes];
    };
    const auto config = std::make_unique<Config>();
    initConfig(config.get());
    const Status status = startFromConfig(config.get());
    clearConfig(config.get());
    if (status.type != Status::kOk) return {false, Describe(status)};
    return {Py_IsInitialized() != 0, {}};
}

// The first start's failure, kept for every later call.
std::optional<InterpreterStart> failedStart;

}  // namespace

InterpreterStart EnsureInterpreterRunning(void (*beforeFirstStart)()) {
    if (failedStart) return *failedStart;
    if (PythonRunning()) return {true, {}};
    KeepExtensionLoaded();
    MakePythonSymbolsGlobal();
    if (beforeFirstStart != nullptr) beforeFirstStart();
    // The interpreter runs with its own defaults: no program name, home,
    // search path or arguments are set.
    InterpreterStart start = Start();
    if (!start.running) failedStart = start;
    return start;
}

}  // namespace extension
