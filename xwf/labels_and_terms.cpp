// Report-table labels by ID, and the two uses of XWF_ManageSearchTerm that
// change nothing but a name: reading a term's flags and renaming it. The
// host's other uses delete terms and their hits everywhere, or set flags;
// they are not offered.
#include <cstdint>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

constexpr std::int32_t kReadFlags = 1;
constexpr std::int32_t kRename = 2;
// No label name comes near this; a name without its NUL ends here.
constexpr std::size_t kLongestName = 32768;



}  // namespace

PyObject* xwf_GetReportTableInfo(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32>(args, count, "GetReportTableInfo", [](std::int32_t reportTableId) -> PyObject* {
        if (reportTableId < -1) {
            return PyErr_Format(PyExc_ValueError,
                                "GetReportTableInfo: reportTableID is a label's ID from 0, or -1, not %d",
                                reportTableId);
        }
        std::int32_t optional = 0;
        const auto* name = static_cast<const char16_t*>(
            host::functions.XWF_GetReportTableInfo(nullptr, reportTableId, &optional));
        // The name is the host's: copied at once.
        PyObject* text = name != nullptr && reportTableId >= 0 ? FromUtf16(name, BoundedTextUnits(name, kLongestName)) : NewNone();
        return Pack(text, FromSigned32(optional));
    });
}

PyObject* xwf_ManageSearchTerm(PyObject*, PyObject* const* args, Py_ssize_t count) {
    if (!HasArgumentCount("ManageSearchTerm", count, 2, 3)) return nullptr;
    std::int32_t termId = 0, property = 0;
    if (!AsLong32(args[0], termId) || !AsLong32(args[1], property)) return nullptr;
    PyObject* value = count == 3 ? args[2] : Py_None;
    if (property == kReadFlags && value == Py_None) {
        if (termId < 0) {
            return PyErr_Format(PyExc_ValueError, "ManageSearchTerm: searchTermID must be a term's ID, not %d",
                                termId);
        }
        return FromUnsigned32(host::functions.XWF_ManageSearchTerm(termId, kReadFlags, nullptr));
    }
    if (property == kRename && value != Py_None) {
        if (termId < 0) {
            return PyErr_Format(PyExc_ValueError, "ManageSearchTerm: searchTermID must be a term's ID, not %d",
                                termId);
        }
        VellCPString name;
        if (!Text::Convert(value, name)) return nullptr;
        return FromTruth(static_cast<std::int32_t>(
            host::functions.XWF_ManageSearchTerm(termId, kRename, const_cast<char16_t*>(name.Utf16()))));
    }
    PyErr_SetString(PyExc_ValueError,
                    "ManageSearchTerm: only property 1 without a value (read the flags) and property 2 with a new "
                    "name (rename) are offered; deleting terms and setting flags are not");
    return nullptr;
}
