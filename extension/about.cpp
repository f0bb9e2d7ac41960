// XT_About: lets the user choose the scripts, stores the choice, writes the
// banner and hands the call to the scripts.
#include <Python.h>

#include <memory>

#include "extension/call_pass.h"
#include "extension/export_guard.h"
#include "extension/exports.h"
#include "extension/host_folder.h"
#include "extension/python_library.h"
#include "extension/python_version.h"
#include "extension/script_list.h"
#include "extension/script_runner.h"
#include "host/host_functions.h"
#include "platform/win32.h"
#include "text/new_line.h"
#include "text/vell_exception.h"

namespace {

constexpr DWORD kSelectionUnits = 0x8000;
constexpr char16_t kFilter[] = u"Python Scripts\0*.py\0All Files\0*\0";

// Shows the selection dialog; stores and serves what the user chose.
void ChooseScripts(void* parentWindow) {
    auto selection = std::unique_ptr<char16_t[]>(new (std::nothrow) char16_t[kSelectionUnits]);
    if (!selection) ThrowBadAllocation();
    selection[0] = u'\0';
    const auto folder = extension::FindHostFolder();
    VellCPString initialFolder = folder ? folder->path : VellCPString();
    initialFolder.ConvertTo(codepage::kUtf16);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(OPENFILENAMEW);
    dialog.hwndOwner = static_cast<HWND>(parentWindow);
    dialog.lpstrFilter = WinText(kFilter);
    dialog.lpstrFile = WinText(selection.get());
    dialog.nMaxFile = kSelectionUnits;
    dialog.lpstrInitialDir = folder ? WinText(initialFolder.Utf16()) : nullptr;
    dialog.lpstrTitle = WinText(u"Please select the Python script(s) you want to execute");
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    if (GetOpenFileNameW(&dialog)) extension::StoreScriptSelection(selection.get(), kSelectionUnits);
}

void WriteBanner() {
    host::functions.XWF_OutputMessage(u"Quillon built on " __DATE__ "\n", 0);
    // The interpreter that runs, which the stable ABI lets differ from the
    // headers the extension was built with.
    const auto running = extension::ParsePythonVersion(Py_GetVersion());
    const extension::PythonVersion version =
        running.value_or(extension::PythonVersion{PY_MAJOR_VERSION, PY_MINOR_VERSION, PY_MICRO_VERSION});
    VellCPString linked("Linked to Python ");
    linked.Append(VellCPString(static_cast<std::int64_t>(version.major)));
    linked.Append(VellCPString("."));
    linked.Append(VellCPString(static_cast<std::int64_t>(version.minor)));
    linked.Append(VellCPString("."));
    linked.Append(VellCPString(static_cast<std::int64_t>(version.micro)));
    linked.Append(VellCPString("., copyright Python Software "));
    linked.Append(NewLine);
    linked.SendToMessageWindow(0);
    host::functions.XWF_OutputMessage(u"\n", 0);
    host::functions.XWF_OutputMessage(u"Running \"About\" functions for selected Python scripts:\n", 0);
}

}  // namespace

QUILLON_EXPORT std::int32_t XT_About(void* parentWindow, void* reserved) {
    return extension::GuardExport("XT_About", 0, [&] {
        // After a failed start the host calls nothing else; should it, nothing happens.
        if (!extension::PythonRunning()) return 0;
        ChooseScripts(parentWindow);
        WriteBanner();
        extension::ImportScripts();
        extension::CallScripts(
            extension::EntryPointCall(extension::EntryPoint::kAbout, extension::AsNumber(parentWindow), extension::AsNumber(reserved)));
        return 0;
    });
}
