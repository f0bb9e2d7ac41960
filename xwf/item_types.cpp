// File types of items: the type that the host detected from an item's data
// (its description, its category and its status against the name's
// extension), and setting one.
#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The low 24 bits of XWF_GetItemType's third argument are the buffer's size
// in units; the high bits choose what the host writes into it.
constexpr std::uint32_t kTypeTextUnits = 1024;
constexpr std::uint32_t kWantDescription = 0x20000000;
constexpr std::uint32_t kWantCategory = 0x40000000;

}  // namespace

PyObject* xwf_GetItemType(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetItemType", [](std::int32_t itemId) {
        TextBuffer<kTypeTextUnits> description;
        TextBuffer<kTypeTextUnits> category;
        // The status is the host's number as it gives it: its codes are not
        // known for certain, so it is not translated.
        const std::int32_t status =
            host::functions.XWF_GetItemType(itemId, description.data(), kTypeTextUnits | kWantDescription);
        host::functions.XWF_GetItemType(itemId, category.data(), kTypeTextUnits | kWantCategory);
        return Pack(FromSigned32(status), FromBufferText(description), FromBufferText(category));
    });
}

PyObject* xwf_SetItemType(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Text, Int32>(args, count, "SetItemType",
                                     [](std::int32_t itemId, const VellCPString& description, std::int32_t status) {
                                         host::functions.XWF_SetItemType(itemId, description.Utf16(), status);
                                         return NoResult();
                                     });
}
