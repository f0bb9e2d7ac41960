// Report-table labels by ID, an evidence object's label associations, and the two uses of XWF_ManageSearchTerm that
// change nothing but a name: reading a term's flags and renaming it. The
// host's other uses delete terms and their hits everywhere, or set flags;
// they are not offered.
#include <cstdint>
#include <cstring>

#include "host/host_functions.h"
#include "text/py_ref.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

constexpr std::int32_t kReadFlags = 1;
constexpr std::int32_t kRename = 2;
// No label name comes near this; a name without its NUL ends here.
constexpr std::size_t kLongestName = 32768;

constexpr std::int32_t kSortByItem = 0x01;
// Each association is a label ID (WORD) and an item ID (LONG) back to back.
// Whether the host pads entries to 8 bytes is not known; reading them at 6
// never reads beyond a padded list, so a wrong guess gives wrong pairs, not
// a read past the host's memory.
constexpr std::size_t kAssociationBytes = sizeof(std::uint16_t) + sizeof(std::int32_t);
// Far more associations than any case holds: a count beyond is the host's
// fault, not a list to read.
constexpr std::int32_t kMostAssociations = 1 << 26;

PyObject* AssociationList(const unsigned char* list, std::int32_t entries) {
    PyRef result(PyList_New(entries));
    if (!result) return nullptr;
    for (std::int32_t index = 0; index < entries; ++index) {
        const unsigned char* at = list + static_cast<std::size_t>(index) * kAssociationBytes;
        std::uint16_t label = 0;
        std::int32_t item = 0;
        std::memcpy(&label, at, sizeof label);
        std::memcpy(&item, at + sizeof label, sizeof item);
        PyObject* pair = Pack(PyLong_FromLong(label), FromSigned32(item));
        if (pair == nullptr) return nullptr;
        PyList_SetItem(result.get(), index, pair);  // steals
    }
    return result.release();
}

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

PyObject* xwf_GetEvObjReportTableAssocs(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, OptionalInt32>(
        args, count, "GetEvObjReportTableAssocs", [](host::Handle evidence, std::int32_t flags) -> PyObject* {
            if (evidence == nullptr)
                return PyErr_Format(PyExc_ValueError, "GetEvObjReportTableAssocs: hEvidence 0 is no evidence object");
            if ((flags & ~kSortByItem) != 0) {
                return PyErr_Format(PyExc_ValueError,
                                    "GetEvObjReportTableAssocs: the only flag is 0x01 (sort by item), not 0x%x",
                                    static_cast<unsigned>(flags));
            }
            std::int32_t entries = 0;
            const auto* list = static_cast<const unsigned char*>(
                host::functions.XWF_GetEvObjReportTableAssocs(evidence, flags, &entries));
            if (list == nullptr || entries <= 0) return PyList_New(0);
            if (entries > kMostAssociations) {
                return PyErr_Format(PyExc_RuntimeError,
                                    "GetEvObjReportTableAssocs: the host gave %d associations, more than %d; "
                                    "the list is not read",
                                    entries, kMostAssociations);
            }
            // The list is the host's: copied at once, never freed.
            return AssociationList(list, entries);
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
