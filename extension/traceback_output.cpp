/*
 * Writes a failed statement to sys.stderr in up to three parts: a header, the interpreter's own
 * traceback and a hint on the file name.
 */
#include "extension/traceback_output.h"

#include "extension/host_folder.h"
#include "extension/module_name.h"
#include "extension/python_text.h"
#include "text/py_ref.h"

namespace extension {
namespace {

VellCPString ScriptPath(const ScriptEntry& entry) {
    VellCPString fileName(entry.fileName, codepage::kUtf16);
    // Without a folder the file name stands alone, with no separator in front.
    if (entry.folder.IsEmpty()) return fileName;
    const char16_t separator[] = {kPathSeparator, u'\0'};
    return entry.folder + VellCPString(separator, codepage::kUtf16) + fileName;
}

bool Write(PyObject* file, const VellCPString& text) {
    PyRef line = PythonText(text);
    // Py_PRINT_RAW writes the text itself; without it the quoted repr would appear.
    return line && PyFile_WriteObject(line.get(), file, Py_PRINT_RAW) == 0;
}

}  // namespace

void WriteTraceback(const ScriptEntry& entry, const VellCPString& statement, PyObject* type, PyObject* value,
                    PyObject* traceback) {
    // Holds a reference of its own, since writing can run Python code that replaces sys.stderr.
    PyRef standardError = PyRef::Borrow(PySys_GetObject("stderr"));
    if (!standardError || standardError.get() == Py_None) return;
    const VellCPString header = VellCPString("Quillon: ") + statement + VellCPString(" failed in ") +
                                ScriptPath(entry) + VellCPString("\n");
    if (!Write(standardError.get(), header)) {
        PyErr_Clear();
        return;
    }
    PyErr_Display(type, value, traceback);
    PyErr_Clear();
    // A file my-scan.py leads to "import my-scan", a syntax error whose traceback does not point
    // at the file name as the cause.
    if (!ImportableAsWritten(entry.moduleName)) {
        const VellCPString hint = VellCPString("Hint: ") + VellCPString(entry.fileName, codepage::kUtf16) +
                                  VellCPString(" cannot be imported as written: the file name must be a valid "
                                               "Python module name (letters, digits and underscores, not "
                                               "starting with a digit, and no keyword)\n");
        // The temporary PyRef releases the result of flush.
        if (Write(standardError.get(), hint)) PyRef(PyObject_CallMethod(standardError.get(), "flush", nullptr));
    }
    PyErr_Clear();
}

}  // namespace extension
