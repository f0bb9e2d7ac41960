#include "extension/script_runner.h"

#include <Python.h>

#include <string>
#include <vector>

#include "extension/current_script.h"
#include "extension/host_folder.h"
#include "extension/main_namespace.h"
#include "extension/python_library.h"
#include "extension/run_source.h"
#include "extension/script_list.h"
#include "extension/script_session.h"
#include "platform/win32.h"
#include "text/new_line.h"
#include "text/py_ref.h"

namespace extension {
namespace {

// Saves the current directory and puts it back when an import pass ends,
// also when the pass is left by an exception. The current script name is
// cleared with it.
class PassScope {
public:
    explicit PassScope(bool importPass) : importPass_(importPass) {
        // Only an import pass changes the directory, so only it needs the saved one.
        if (!importPass_) return;
        std::vector<char16_t> buffer(kLongestPathUnits, u'\0');
        const DWORD length = GetCurrentDirectoryW(kLongestPathUnits, WinText(buffer.data()));
        if (length > 0 && length < kLongestPathUnits) saved_.assign(buffer.data(), length);
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
    ~PassScope() {
        if (!saved_.empty()) SetCurrentDirectoryW(WinText(saved_.c_str()));
        SetCurrentScriptName(nullptr);
    }

private:
    bool importPass_;
    std::u16string saved_;
};

// Switches to a script's folder for its import and puts the folder on the
// module search path. A failed change goes to standard output, not to the
// host, and the import is tried where we are: the search path still finds a
// folder too long to become the current directory.
void EnterScriptFolder(const VellCPString& folder) {
    if (!SetCurrentDirectoryW(WinText(folder.Utf16()))) {
        VellCPString(static_cast<std::uint32_t>(GetLastError())).Print();
        NewLine.Print();
    }
    AddScriptFolder(folder);
}

// The error's text: the value itself when it is a str, else the str() of the
// normalised exception; empty when that is empty or fails.
VellCPString ErrorText() {
    PyObject* rawType = nullptr;
    PyObject* rawValue = nullptr;
    PyObject* rawTraceback = nullptr;
    PyErr_Fetch(&rawType, &rawValue, &rawTraceback);
    if (rawValue != nullptr && PyUnicode_Check(rawValue)) {
        PyRef type(rawType);
        PyRef value(rawValue);
        PyRef traceback(rawTraceback);
        return VellCPString(value.get());
    }
    PyErr_NormalizeException(&rawType, &rawValue, &rawTraceback);
    PyRef type(rawType);
    PyRef value(rawValue);
    PyRef traceback(rawTraceback);
    PyRef text(value ? PyObject_Str(value.get()) : nullptr);
    VellCPString result = text && PyUnicode_Check(text.get()) ? VellCPString(text.get()) : VellCPString();
    PyErr_Clear();
    return result;
}

void RunStatement(const VellCPString& statement) {
    // The interpreter reads source as UTF-8; ASCII statements are unchanged by it.
    VellCPString source = statement;
    source.ConvertTo(codepage::kUtf8);
    PyRef result(RunSource(source.Text(), Py_single_input, MainNamespace()));
    if (result) return;
    VellCPString message("Failed to execute ");
    message.Append(statement);
    message.Append(ErrorText());
    message.SendToMessageWindow(0);
}

}  // namespace

void RunInScripts(const VellCPString& prefix, const VellCPString& suffix, bool importPass) {
    if (ScriptList() == nullptr || !PythonRunning() || MainNamespace() == nullptr) return;
    PassScope pass(importPass);
    for (const ScriptEntry& entry : ScriptEntries()) {
        if (entry.fileName != nullptr) SetCurrentScriptName(entry.fileName);
        if (importPass && !entry.folder.IsEmpty()) EnterScriptFolder(entry.folder);
        if (!entry.moduleName.IsEmpty()) RunStatement(prefix + entry.moduleName + suffix);
    }
}

}  // namespace extension
