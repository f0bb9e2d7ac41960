#include "extension/script_runner.h"

#include <Python.h>

#include <string>
#include <vector>

#include "extension/host_folder.h"
#include "extension/main_namespace.h"
#include "extension/python_library.h"
#include "extension/run_source.h"
#include "extension/script_list.h"
#include "extension/script_session.h"
#include "extension/traceback_output.h"
#include "platform/win32.h"
#include "text/new_line.h"
#include "text/py_ref.h"

namespace extension {
namespace {

// Saves the current directory and puts it back when an import pass ends,
// also when the pass is left by an exception.
class SavedCurrentDirectory {
public:
    SavedCurrentDirectory() {
        std::vector<char16_t> buffer(kLongestPathUnits, u'\0');
        const DWORD length = GetCurrentDirectoryW(kLongestPathUnits, WinText(buffer.data()));
        if (length > 0 && length < kLongestPathUnits) saved_.assign(buffer.data(), length);
    }
    SavedCurrentDirectory(const SavedCurrentDirectory&) = delete;
    SavedCurrentDirectory& operator=(const SavedCurrentDirectory&) = delete;
    ~SavedCurrentDirectory() {
        if (!saved_.empty()) SetCurrentDirectoryW(WinText(saved_.c_str()));
    }

private:
    std::u16string saved_;
};

// Puts a script's folder on the module search path and switches to it for
// its import. A relative folder is made absolute once, before the change, so
// that both mean the same folder. A failed change goes to standard output,
// not to the host, and the import is tried where we are: the search path
// still finds a folder too long to become the current directory.
void EnterScriptFolder(const VellCPString& folder) {
    const VellCPString absolute = AddScriptFolder(folder);
    if (!SetCurrentDirectoryW(WinText(absolute.Utf16()))) {
        VellCPString(static_cast<std::uint32_t>(GetLastError())).Print();
        NewLine.Print();
    }
}

}  // namespace

void ReportFailedStatement(const ScriptEntry& entry, const VellCPString& statement) {
    PyObject* rawType = nullptr;
    PyObject* rawValue = nullptr;
    PyObject* rawTraceback = nullptr;
    PyErr_Fetch(&rawType, &rawValue, &rawTraceback);
    // The line shows a str value as it was raised, anything else as the
    // str() of the exception.
    PyRef raisedValue = PyRef::Borrow(rawValue);
    PyErr_NormalizeException(&rawType, &rawValue, &rawTraceback);
    PyRef type(rawType);
    PyRef value(rawValue);
    PyRef traceback(rawTraceback);
    VellCPString message("Failed to execute ");
    message.Append(statement);
    if (raisedValue && PyUnicode_Check(raisedValue.get())) {
        message.Append(VellCPString(raisedValue.get()));
    } else {
        PyRef text(value ? PyObject_Str(value.get()) : nullptr);
        if (text && PyUnicode_Check(text.get())) message.Append(VellCPString(text.get()));
        PyErr_Clear();
    }
    message.SendToMessageWindow(0);
    WriteTraceback(entry, statement, type.get(), value.get(), traceback.get());
}

void RunStatement(const ScriptEntry& entry, const VellCPString& statement) {
    // The interpreter reads source as UTF-8; ASCII statements are unchanged by it.
    VellCPString source = statement;
    source.ConvertTo(codepage::kUtf8);
    PyRef result(RunSource(source.Text(), Py_single_input, MainNamespace()));
    if (!result) ReportFailedStatement(entry, statement);
}

bool PassCanRun() { return ScriptList() != nullptr && PythonRunning() && MainNamespace() != nullptr; }

void ImportScripts() {
    if (!PassCanRun()) return;
    const SavedCurrentDirectory saved;
    ForEachEntry([](const ScriptEntry& entry, std::size_t) {
        if (!entry.folder.IsEmpty()) EnterScriptFolder(entry.folder);
        if (!entry.moduleName.IsEmpty()) RunStatement(entry, VellCPString("import ") + entry.moduleName);
    });
}

}  // namespace extension
