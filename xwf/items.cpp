// Item inspection functions: counts, sizes, names, parents, offsets and
// information values of items, and the host's property query on volume and
// item handles. All but GetItemInformation refuse a negative ID or handle.
#include "host/host_functions.h"
#include "text/py_ref.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// Property numbers of XWF_GetProp.
enum Property : std::uint32_t {
    // Each value goes to XWF_GetProp unchanged as its property number, so an entry must keep the
    // host's number; renumbering to close the gaps, such as 2 to 4, would ask for something else.
    kPhysicalSize = 0,
    kLogicalSize = 1,
    kValidDataLength = 2,
    kAttributes = 4,
    kFilePath = 8,
    kPureName = 9,
    kParentVolume = 10,
    kWindowNumber = 16,
};

// One property of a guarded handle, its 64-bit answer converted by `convert`.
template <Property property, typename Convert>
PyObject* PropertyOf(PyObject* const* args, Py_ssize_t count, const char* name, Convert convert) {
    // The lambda captures `convert`, a parameter of this function, by reference, so it must not be
    // kept beyond this call.
    return Call<GuardedHandle>(args, count, name, [&](host::Handle item) {
        // The whole 64-bit answer goes to `convert`; whether it is a size, a pointer or a narrower
        // number is decided there alone, with no error check before it.
        return convert(host::functions.XWF_GetProp(item, property, nullptr));
    });
}

// For properties whose answer is an address. The step through intptr_t gives the number the width
// of a pointer first. An answer of 0 becomes a null pointer and goes to FromHostText as such.
PyObject* PropertyText(std::int64_t answer) {
    return FromHostText(reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(answer)));
}

// The two offsets of an item; `pick` chooses the one to return.
template <typename Pick>
PyObject* ItemOffset(PyObject* const* args, Py_ssize_t count, const char* name, Pick pick) {
    // The host gives both values in one call, so both are fetched and `pick` drops one.
    return Call<ItemId>(args, count, name, [&](std::int32_t itemId) {
        // Starting at 0 means that a host that writes nothing yields 0, which a script cannot tell
        // from a real offset 0.
        std::int64_t fileSystemInfoOffset = 0;
        std::int64_t firstDataSector = 0;
        host::functions.XWF_GetItemOfs(itemId, &fileSystemInfoOffset, &firstDataSector);
        // Kept signed: a negative value from the host reaches the script as negative, not as a
        // huge offset.
        return FromSigned64(pick(fileSystemInfoOffset, firstDataSector));
    });
}

// The start or the end of the selected block; 0 when the host has none.
PyObject* BlockBound(PyObject* const* args, Py_ssize_t count, const char* name, bool wantEnd) {
    return Call<GuardedHandle>(args, count, name, [&](host::Handle volume) {
        std::int64_t bound = 0;
        // Only the wanted bound gets an address and the other is null, so one variable serves both
        // cases.
        const std::int32_t defined = wantEnd ? host::functions.XWF_GetBlock(volume, nullptr, &bound)
                                             : host::functions.XWF_GetBlock(volume, &bound, nullptr);
        // The return value, not the bound, tells whether a block exists. A script gets 0 both for
        // no block and for a block that starts at offset 0.
        return FromUnsigned64(defined == 0 ? 0 : static_cast<std::uint64_t>(bound));
    });
}

}  // namespace

PyObject* xwf_GetItemCount(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle>(args, count, "XWF_GetItemCount_Wrapper", [](host::Handle volume) {
        // Read as a signed 32-bit number: an answer of 0xFFFFFFFF arrives as -1.
        return FromSigned32(static_cast<std::int32_t>(host::functions.XWF_GetItemCount(volume)));
    });
}

PyObject* xwf_GetItemSize(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "XWF_GetItemSize_Wrapper",
                        [](std::int32_t itemId) { return FromSigned64(host::functions.XWF_GetItemSize(itemId)); });
}

PyObject* xwf_GetFileSystemInfoOffset(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return ItemOffset(args, count, "XWF_GetItemOfs_Wrapper", [](std::int64_t offset, std::int64_t) { return offset; });
}

PyObject* xwf_GetItemFirstDataSector(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return ItemOffset(args, count, "getItemFirstDataSector_Wrapper",
                      [](std::int64_t, std::int64_t sector) { return sector; });
}

PyObject* xwf_GetItemName(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetItemName_Wrapper",
                        [](std::int32_t itemId) { return FromHostText(host::functions.XWF_GetItemName(itemId)); });
}

PyObject* xwf_GetItemInformation(PyObject*, PyObject* const* args, Py_ssize_t count) {
    // The ID is a plain Int32 here, so a negative one goes on to the host, and the flag in the
    // result tells how that went.
    return Call<Int32, Int32>(
        args, count, "GetItemInformation_Wrapper", [](std::int32_t itemId, std::int32_t infoType) {
            // A host that leaves the flag alone reports success.
            std::int32_t success = 1;
            // The host fills `success` during this call, so the flag may be converted only
            // afterwards.
            PyRef value(FromSigned64(host::functions.XWF_GetItemInformation(itemId, infoType, &success)));
            PyRef found(FromTruth(success));
            // Null means that a conversion failed with its exception pending; the PyRef of the
            // other value releases it. The cast gives both returns of the lambda the same type.
            if (!value || !found) return static_cast<PyObject*>(nullptr);
            // PyTuple_Pack takes references of its own, so the two PyRefs still release theirs;
            // passing released pointers would leak them.
            return PyTuple_Pack(2, value.get(), found.get());
        });
}

PyObject* xwf_GetItemParent(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId>(args, count, "GetItemParent_Wrapper",
                        [](std::int32_t itemId) { return FromSigned32(host::functions.XWF_GetItemParent(itemId)); });
}

PyObject* xwf_GetPhysicalSize(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kPhysicalSize>(args, count, "GetPhysicalSize", FromSigned64);
}

PyObject* xwf_GetLogicalSize(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kLogicalSize>(args, count, "GetLogicalSize", FromSigned64);
}

PyObject* xwf_GetDataLength(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kValidDataLength>(args, count, "GetDataLength", FromSigned64);
}

PyObject* xwf_GetFileAttributes(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kAttributes>(args, count, "GetFileAttributes", [](std::int64_t answer) {
        // Only the low 32 bits count, as a bit mask: an answer of -1 becomes 4294967295.
        return FromUnsigned32(static_cast<std::uint32_t>(answer));
    });
}

PyObject* xwf_GetFilePath(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kFilePath>(args, count, "GetFilePath", PropertyText);
}

PyObject* xwf_GetPureName(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kPureName>(args, count, "GetPureName", PropertyText);
}

PyObject* xwf_GetParentVolume(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kParentVolume>(args, count, "GetParentVolume", [](std::int64_t answer) {
        // A handle goes out unsigned, so one with the top bit set does not turn negative.
        return FromUnsigned64(static_cast<std::uint64_t>(answer));
    });
}

PyObject* xwf_GetWindow(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return PropertyOf<kWindowNumber>(args, count, "GetWindow", [](std::int64_t answer) {
        // Only the low 16 bits are kept: 0x10002 would give 2.
        return FromUnsigned32(static_cast<std::uint16_t>(answer));
    });
}

PyObject* xwf_GetBlockStart(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return BlockBound(args, count, "GetBlockStart", false);
}

PyObject* xwf_GetBlockEnd(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return BlockBound(args, count, "GetBlockEnd", true);
}
