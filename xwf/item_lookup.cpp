// Finding items in the volume snapshot: a child by its name, and the number
// of files below a directory.
#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

PyObject* xwf_GetFileCount(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetFileCount", [](std::int32_t directoryId) {
        // The host answers -1 on error in an unsigned type.
        return FromSigned32(static_cast<std::int32_t>(host::functions.XWF_GetFileCount(directoryId)));
    });
}

PyObject* xwf_FindItem(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Text, OptionalInt32, OptionalInt32>(
        args, count, "FindItem",
        [](std::int32_t parentId, const VellCPString& name, std::int32_t flags, std::int32_t searchStartId) {
            return FromSigned32(host::functions.XWF_FindItem1(parentId, name.Utf16(), static_cast<std::uint32_t>(flags),
                                                              searchStartId));
        });
}
