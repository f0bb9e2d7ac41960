// File types of items: the type that the host detected from an item's data
// (its description, its category and its status against the name's
// extension), the consistency of its file format, and setting a type.
#include "host/host_functions.h"
#include "host/host_version.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The low 16 bits of XWF_GetItemType's third argument are the buffer's size
// in units; the high bits choose what the host writes into it.
constexpr std::uint32_t kTypeTextUnits = 1024;
constexpr std::uint32_t kWantDescription = 0x20000000;
constexpr std::uint32_t kWantCategory = 0x40000000;
// The result's bits 8 to 15 then carry the file format's consistency.
constexpr std::uint32_t kWantConsistency = 0x80000000;

}  // namespace

PyObject* xwf_GetItemType(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetItemType", [](std::int32_t itemId) {
        TextBuffer<kTypeTextUnits> description;
        TextBuffer<kTypeTextUnits> category;
        // The status passes as the host gives it, in the host's one legend
        // (-1 error, 0 not verified ... 6 mismatch detected).
        const std::int32_t status =
            host::functions.XWF_GetItemType(itemId, description.data(), kTypeTextUnits | kWantDescription);
        host::functions.XWF_GetItemType(itemId, category.data(), kTypeTextUnits | kWantCategory);
        return Pack(FromSigned32(status), FromBufferText(description), FromBufferText(category));
    });
}

PyObject* xwf_GetFileFormatConsistency(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetFileFormatConsistency", [](std::int32_t itemId) {
        // Without a text flag the host may still write a short type name:
        // it gets a buffer it may fill.
        TextBuffer<kTypeTextUnits> unused;
        const std::int32_t answer = host::functions.XWF_GetItemType(itemId, unused.data(), kTypeTextUnits | kWantConsistency);
        if (answer < 0) return FromSigned32(-1);  // the status -1: an error
        return FromSigned32((answer >> 8) & 0xFF);
    });
}

PyObject* xwf_SetItemType(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Text, Int32>(
        args, count, "SetItemType", [](std::int32_t itemId, const VellCPString& description, std::int32_t status) {
            const std::int32_t answer = host::functions.XWF_SetItemType(itemId, description.Utf16(), status);
            // Before v21.3 the host answers nothing: its value is not read.
            if (host::HostVersion() < host::kSetItemResultsVersion) return NewNone();
            return FromTruth(answer);
        });
}
