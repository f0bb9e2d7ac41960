// Item creation and modification. None of these refuses a negative ID, size
// or offset: they reach the host unchanged. The setters' answers are not
// looked at.
#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

PyObject* xwf_CreateItem(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Text, OptionalInt32>(
        args, count, "XWF_CreateItem_Wrapper", [](const VellCPString& name, std::int32_t flags) {
            // The cast keeps the bits, so a script's -1 reaches the host as 0xFFFFFFFF. No flag is
            // masked out here, unlike in CreateFile.
            return FromSigned32(host::functions.XWF_CreateItem(name.Utf16(), static_cast<std::uint32_t>(flags)));
        });
}

PyObject* xwf_SetItemSize(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32, Int64>(args, count, "XWF_SetItemSize_Wrapper", [](std::int32_t itemId, std::int64_t size) {
        // CreateItem passes no size, so a script gives it through this call; CreateFile makes the
        // same host call itself once its item exists.
        host::functions.XWF_SetItemSize(itemId, size);
        return NoResult();
    });
}

PyObject* xwf_SetItemParent(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32, Int32>(args, count, "XWF_SetItemParent_Wrapper", [](std::int32_t itemId, std::int32_t parentId) {
        // Both IDs have the same type, so the compiler cannot notice a swap: the item comes first,
        // its new parent second.
        host::functions.XWF_SetItemParent(itemId, parentId);
        return NoResult();
    });
}

PyObject* xwf_SetItemOfs(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32, Int64, Int64>(args, count, "XWF_SetItemOfs_Wrapper",
                                     [](std::int32_t itemId, std::int64_t offset, std::int64_t startSector) {
                                         // The two 64-bit values are likewise told apart by
                                         // position only: offset, then start sector.
                                         host::functions.XWF_SetItemOfs(itemId, offset, startSector);
                                         return NoResult();
                                     });
}
