// Messages, progress and user interface: lines in the host's message window,
// the host's progress window, the message pump, file dialogs and a console.
#include <array>
#include <iostream>

#include "host/current_script.h"
#include "host/host_functions.h"
#include "platform/crt_output.h"
#include "platform/win32.h"
#include "text/new_line.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"
#include "xwf/message_pump.h"

using namespace xwf;

namespace {

// Asks for a file name with the open or the save dialog; "" when the user
// cancels or the dialog fails.
PyObject* AskForFileName(bool save) {
    std::array<char16_t, MAX_PATH> path{};
    OPENFILENAMEW record{};
    record.lStructSize = sizeof(OPENFILENAMEW);
    record.lpstrFile = WinText(path.data());
    record.nMaxFile = MAX_PATH;
    record.lpstrTitle = WinText(save ? u"Please select a file to save" : u"Please select a file to open");
    const BOOL chosen = save ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
    if (chosen == 0) return FromUtf16(u"", 0);
    return FromBufferText(path.data(), path.size());
}

}  // namespace

PyObject* xwf_OutputMessage(PyObject*, PyObject* const* args, Py_ssize_t count) {
    if (!HasArgumentCount("XWF_OutputMessage_Wrapper", count, 2, 2)) return nullptr;
    // The flags are converted before the message.
    std::int32_t flags = 0;
    VellCPString message;
    if (!Int32::Convert(args[1], flags) || !Text::Convert(args[0], message)) return nullptr;
    // A message of a single line feed writes nothing.
    if (!message.Equals(NewLine)) {
        VellCPString line(host::CurrentScriptName(), codepage::kUtf16);
        line.Append(VellCPString(": "));
        line.Append(message);
        line.SendToMessageWindow(static_cast<std::uint32_t>(flags));
    }
    return NoResult();
}

PyObject* xwf_ShowProgress(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Text, OptionalInt32>(args, count, "ShowProgress", [](const VellCPString& caption, std::int32_t flags) {
        host::functions.XWF_ShowProgress(caption.Utf16(), static_cast<std::uint32_t>(flags));
        return NoResult();
    });
}

PyObject* xwf_SetProgressPercentage(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32>(args, count, "XWF_SetProgressPercentage_Wrapper", [](std::int32_t percent) {
        host::functions.XWF_SetProgressPercentage(static_cast<std::uint32_t>(percent));
        PumpOneMessage();
        return NoResult();
    });
}

PyObject* xwf_SetProgressDescription(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Text>(args, count, "XWF_SetProgressDescription_Wrapper", [](const VellCPString& description) {
        host::functions.XWF_SetProgressDescription(description.Utf16());
        return NoResult();
    });
}

PyObject* xwf_HideProgress(PyObject*, PyObject* const*, Py_ssize_t) {
    host::functions.XWF_HideProgress();
    PumpOneMessage();
    return NoResult();
}

PyObject* xwf_ProcessMessages(PyObject*, PyObject* const*, Py_ssize_t) {
    PumpOneMessage();
    return NoResult();
}

PyObject* xwf_GetOpenFileName(PyObject*, PyObject* const*, Py_ssize_t) { return AskForFileName(false); }

PyObject* xwf_GetSaveFileName(PyObject*, PyObject* const*, Py_ssize_t) { return AskForFileName(true); }

PyObject* xwf_AllocConsole(PyObject*, PyObject* const*, Py_ssize_t) {
    // A process that already has a console keeps it; nothing is tested.
    AllocConsole();
    CrtReopenStandardOutput("CONOUT$", "w");
    // Tracebacks of failed statements go to standard error.
    CrtReopenStandardError("CONOUT$", "w");
    std::cout << "Hello console" << std::endl;
    return FromUtf16(u"", 0);
}
