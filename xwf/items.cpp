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
PyObject* PropertyOf(PyObject* args, const char* name, Convert convert) {
    return Call<GuardedHandle>(
        args, name, [&](host::Handle item) { return convert(host::functions.XWF_GetProp(item, property, nullptr)); });
}

PyObject* PropertyText(std::int64_t answer) {
    return FromHostText(reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(answer)));
}

// The two offsets of an item; `pick` chooses the one to return.
template <typename Pick>
PyObject* ItemOffset(PyObject* args, const char* name, Pick pick) {
    return Call<ItemId>(args, name, [&](std::int32_t itemId) {
        std::int64_t fileSystemInfoOffset = 0;
        std::int64_t firstDataSector = 0;
        host::functions.XWF_GetItemOfs(itemId, &fileSystemInfoOffset, &firstDataSector);
        return FromSigned64(pick(fileSystemInfoOffset, firstDataSector));
    });
}

// The start or the end of the selected block; 0 when the host has none.
PyObject* BlockBound(PyObject* args, const char* name, bool wantEnd) {
    return Call<GuardedHandle>(args, name, [&](host::Handle volume) {
        std::int64_t bound = 0;
        const std::int32_t defined = wantEnd ? host::functions.XWF_GetBlock(volume, nullptr, &bound)
                                             : host::functions.XWF_GetBlock(volume, &bound, nullptr);
        return FromUnsigned64(defined == 0 ? 0 : static_cast<std::uint64_t>(bound));
    });
}

}  // namespace

PyObject* xwf_GetItemCount(PyObject*, PyObject* args) {
    return Call<GuardedHandle>(args, "XWF_GetItemCount_Wrapper", [](host::Handle volume) {
        return FromSigned32(static_cast<std::int32_t>(host::functions.XWF_GetItemCount(volume)));
    });
}

PyObject* xwf_GetItemSize(PyObject*, PyObject* args) {
    return Call<ItemId>(args, "XWF_GetItemSize_Wrapper",
                        [](std::int32_t itemId) { return FromSigned64(host::functions.XWF_GetItemSize(itemId)); });
}

PyObject* xwf_GetFileSystemInfoOffset(PyObject*, PyObject* args) {
    return ItemOffset(args, "XWF_GetItemOfs_Wrapper", [](std::int64_t offset, std::int64_t) { return offset; });
}

PyObject* xwf_GetItemFirstDataSector(PyObject*, PyObject* args) {
    return ItemOffset(args, "getItemFirstDataSector_Wrapper", [](std::int64_t, std::int64_t sector) { return sector; });
}

PyObject* xwf_GetItemName(PyObject*, PyObject* args) {
    return Call<ItemId>(args, "GetItemName_Wrapper",
                        [](std::int32_t itemId) { return FromHostText(host::functions.XWF_GetItemName(itemId)); });
}

PyObject* xwf_GetItemInformation(PyObject*, PyObject* args) {
    return Call<Int32, Int32>(args, "GetItemInformation_Wrapper", [](std::int32_t itemId, std::int32_t infoType) {
        // A host that leaves the flag alone reports success.
        std::int32_t success = 1;
        PyRef value(FromSigned64(host::functions.XWF_GetItemInformation(itemId, infoType, &success)));
        PyRef found(FromTruth(success));
        if (!value || !found) return static_cast<PyObject*>(nullptr);
        return PyTuple_Pack(2, value.get(), found.get());
    });
}

PyObject* xwf_GetItemParent(PyObject*, PyObject* args) {
    return Call<ItemId>(args, "GetItemParent_Wrapper",
                        [](std::int32_t itemId) { return FromSigned32(host::functions.XWF_GetItemParent(itemId)); });
}

PyObject* xwf_GetPhysicalSize(PyObject*, PyObject* args) {
    return PropertyOf<kPhysicalSize>(args, "GetPhysicalSize", FromSigned64);
}

PyObject* xwf_GetLogicalSize(PyObject*, PyObject* args) {
    return PropertyOf<kLogicalSize>(args, "GetLogicalSize", FromSigned64);
}

PyObject* xwf_GetDataLength(PyObject*, PyObject* args) {
    return PropertyOf<kValidDataLength>(args, "GetDataLength", FromSigned64);
}

PyObject* xwf_GetFileAttributes(PyObject*, PyObject* args) {
    return PropertyOf<kAttributes>(args, "GetFileAttributes", [](std::int64_t answer) {
        return FromUnsigned32(static_cast<std::uint32_t>(answer));
    });
}

PyObject* xwf_GetFilePath(PyObject*, PyObject* args) {
    return PropertyOf<kFilePath>(args, "GetFilePath", PropertyText);
}

PyObject* xwf_GetPureName(PyObject*, PyObject* args) {
    return PropertyOf<kPureName>(args, "GetPureName", PropertyText);
}

PyObject* xwf_GetParentVolume(PyObject*, PyObject* args) {
    return PropertyOf<kParentVolume>(args, "GetParentVolume", [](std::int64_t answer) {
        return FromUnsigned64(static_cast<std::uint64_t>(answer));
    });
}

PyObject* xwf_GetWindow(PyObject*, PyObject* args) {
    return PropertyOf<kWindowNumber>(
        args, "GetWindow", [](std::int64_t answer) { return FromUnsigned32(static_cast<std::uint16_t>(answer)); });
}

PyObject* xwf_GetBlockStart(PyObject*, PyObject* args) { return BlockBound(args, "GetBlockStart", false); }

PyObject* xwf_GetBlockEnd(PyObject*, PyObject* args) { return BlockBound(args, "GetBlockEnd", true); }
