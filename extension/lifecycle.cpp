// XT_Init and XT_Done: bind to the host, start the interpreter, hand the
// calls on to the scripts.
#include <Python.h>

#include <string>

#include "extension/call_pass.h"
#include "extension/export_guard.h"
#include "extension/exports.h"
#include "extension/interpreter.h"
#include "extension/main_namespace.h"
#include "extension/python_library.h"
#include "extension/startup_forwarding.h"
#include "host/host_functions.h"
#include "host/host_version.h"
#include "host/opened_items.h"
#include "host/optional_host_functions.h"
#include "xwf/module.h"

namespace {

void WriteStartupMessage(const char16_t* message) {
    if (host::functions.XWF_OutputMessage != nullptr) host::functions.XWF_OutputMessage(message, 0);
}

// "Failed to initialize Python", then CPython's reason when it gave one.
std::u16string FailedStartMessage(const std::string& reason) {
    std::u16string message = u"Failed to initialize Python";
    if (!reason.empty()) message += u": ";
    // CPython's reasons are ASCII; anything else is not passed on as text.
    for (const char c : reason) message += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?';
    message += u"\n";
    return message;
}

// Runs once, before the interpreter's first start.
void RegisterBuiltinModules() {
    // Without xwf the interpreter still starts; a script's import of it then fails.
    if (PyImport_AppendInittab("xwf", &PyInit_xwf) == -1) WriteStartupMessage(u"Failed to add xwf import to Python\n");
}

std::int32_t StartExtension(std::uint32_t version, std::uint32_t flags, void* mainWindow, void* licenseInfo) {
    extension::ResetScriptState();
    host::DiscardOpenedItems();
    // Each start may come from another host; a failed start still records it.
    host::RecordHostVersion(version);

    if (host::ObtainFunctionPointers() > 0) {
        WriteStartupMessage(u"Failed to obtain function pointers\n");
        return -1;
    }
    // A host without one of these still runs everything else.
    host::ObtainOptionalFunctionPointers();
    if (!extension::BindPythonLibrary()) {
        const std::u16string message =
            u"Failed to initialize Python: no usable CPython 3.10 or later (64-bit python3.dll) was found " +
            extension::PythonSearchDescription() + u"\n";
        WriteStartupMessage(message.c_str());
        return -2;
    }
    const bool interpreterWasRunning = extension::PythonRunning();
    const extension::InterpreterStart start = extension::EnsureInterpreterRunning(&RegisterBuiltinModules);
    if (!start.running) {
        WriteStartupMessage(FailedStartMessage(start.failure).c_str());
        return -2;
    }
    extension::PrepareCallPasses(!interpreterWasRunning);
    if (!extension::TakeMainModule()) {
        WriteStartupMessage(u"Failed to initialize globals in Python\n");
        return -2;
    }

    extension::ForwardInit(version, flags, mainWindow, licenseInfo);
    return 1;
}

std::int32_t StopExtension(void* reserved) {
    extension::ForwardDone(reserved);
    // What the scripts opened and left open, closed while the host still
    // expects calls.
    host::CloseOpenedItems();

    // The interpreter keeps running for the next start; only the run's hold
    // on __main__ ends.
    extension::ReleaseMainModule();
    return 0;
}

}  // namespace

QUILLON_EXPORT std::int32_t XT_Init(std::uint32_t version, std::uint32_t flags, void* mainWindow, void* licenseInfo) {
    return extension::GuardExport("XT_Init", -2,
                                  [&] { return StartExtension(version, flags, mainWindow, licenseInfo); });
}

QUILLON_EXPORT std::int32_t XT_Done(void* reserved) {
    return extension::GuardExport("XT_Done", 0, [&] { return StopExtension(reserved); });
}
