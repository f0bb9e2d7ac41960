// Volume and sector functions: the volume's name, file system and geometry,
// what a sector holds, and raw bytes read from the volume. Handles and sector
// numbers reach the host unchanged; none of these functions refuses a
// negative one.
#include <cstring>

#include "host/host_functions.h"
#include "text/py_ref.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The host calls that fill buffers of this size are given no length, so it must cover the longest
// text they write.
constexpr std::size_t kNameUnits = 256;

// The volume information out-values; the host writes those it gets a
// pointer to.
struct VolumeInformation {
    // The zeros are what a script receives for a value the host leaves unwritten.
    std::int32_t fileSystem = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::int64_t clusterCount = 0;
    std::int64_t firstClusterSectorNo = 0;
};

// Parses the volume handle ("n"), lets `ask` call XWF_GetVolumeInformation
// and converts what `ask` returns.
template <typename Ask>
PyObject* VolumeInformationValue(PyObject* const* args, Py_ssize_t count, Ask ask) {
    host::Handle volume = nullptr;
    if (!ParseVolumeHandle(args, count, volume)) return nullptr;
    // Lives only for this call, so `ask` must convert the value it wants before it returns and
    // keep no pointer into it.
    VolumeInformation information;
    return ask(volume, information);
}

}  // namespace

PyObject* xwf_GetVolumeName(PyObject*, PyObject* const* args, Py_ssize_t count) {
    host::Handle volume = nullptr;
    long nameType = 0;
    // The range check runs only after parsing has succeeded, and before the type is cast to 32
    // bits for the host.
    if (!ParseVolumeHandleAndLong(args, count, volume, nameType) || !FitsLong32(nameType)) return nullptr;
    TextBuffer<kNameUnits> name;
    host::functions.XWF_GetVolumeName(volume, name.data(), static_cast<std::uint32_t>(nameType));
    return FromBufferText(name);
}

PyObject* xwf_GetVolumeFileSystem(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return VolumeInformationValue(args, count, [](host::Handle volume, VolumeInformation& out) {
        // The five pointers stand in the order of VolumeInformation's fields, and null marks a
        // value that is not wanted.
        host::functions.XWF_GetVolumeInformation(volume, &out.fileSystem, nullptr, nullptr, nullptr, nullptr);
        return FromSigned32(out.fileSystem);
    });
}

PyObject* xwf_GetVolumeBytesPerSector(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return VolumeInformationValue(args, count, [](host::Handle volume, VolumeInformation& out) {
        // Requests all five values, unlike the neighbouring functions, though only bytesPerSector
        // is returned and the rest are dropped with `out`.
        host::functions.XWF_GetVolumeInformation(volume, &out.fileSystem, &out.bytesPerSector, &out.sectorsPerCluster,
                                                 &out.clusterCount, &out.firstClusterSectorNo);
        return FromSigned32(static_cast<std::int32_t>(out.bytesPerSector));
    });
}

PyObject* xwf_GetVolumeSectorsPerCluster(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return VolumeInformationValue(args, count, [](host::Handle volume, VolumeInformation& out) {
        host::functions.XWF_GetVolumeInformation(volume, nullptr, nullptr, &out.sectorsPerCluster, nullptr, nullptr);
        // The cast leaves ordinary values such as 8 unchanged; only those from 0x80000000 up would
        // come out negative.
        return FromSigned32(static_cast<std::int32_t>(out.sectorsPerCluster));
    });
}

PyObject* xwf_GetVolumeClusterCount(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return VolumeInformationValue(args, count, [](host::Handle volume, VolumeInformation& out) {
        host::functions.XWF_GetVolumeInformation(volume, nullptr, nullptr, nullptr, &out.clusterCount, nullptr);
        // Stays 64 bits wide all the way to the Python int, so counts beyond 32 bits survive.
        return FromSigned64(out.clusterCount);
    });
}

PyObject* xwf_GetVolumeFirstClusterSectorNo(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return VolumeInformationValue(args, count, [](host::Handle volume, VolumeInformation& out) {
        host::functions.XWF_GetVolumeInformation(volume, nullptr, nullptr, nullptr, nullptr, &out.firstClusterSectorNo);
        return FromSigned64(out.firstClusterSectorNo);
    });
}

PyObject* xwf_GetSectorContentsString(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Handle, Int64>(args, count, "XWF_GetSectorContentsString_Wrapper",
                               [](host::Handle volume, std::int64_t sector) {
                                   TextBuffer<kNameUnits> description;
                                   // One host call serves both sector functions: null in the last
                                   // place asks for the description alone, where
                                   // GetItemIDForSector passes null for the text and takes the ID.
                                   host::functions.XWF_GetSectorContents(volume, sector, description.data(), nullptr);
                                   return FromBufferText(description);
                               });
}

PyObject* xwf_GetItemIDForSector(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Handle, Int64>(args, count, "XWF_GetItemIDForSector_Wrapper",
                               [](host::Handle volume, std::int64_t sector) {
                                   // The host is relied on to write the ID; -1 ("no item") if it does not.
                                   std::int32_t itemId = -1;
                                   host::functions.XWF_GetSectorContents(volume, sector, nullptr, &itemId);
                                   return FromSigned32(itemId);
                               });
}

// Returns a bytearray of exactly byteCount bytes, however many the host delivers. If it writes 100
// of 512 requested bytes, the other 412 are zero, and the script is not told the difference.
PyObject* xwf_Read(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Handle, Int64, Int32>(
        args, count, "XWF_Read_Wrapper",
        [](host::Handle volume, std::int64_t offset, std::int32_t byteCount) -> PyObject* {
            // Must come before the casts below, which would turn -1 into a request for 4294967295
            // bytes. Zero is accepted and gives an empty bytearray.
            if (byteCount < 0) {
                PyErr_SetString(PyExc_ValueError, "byteCount must not be negative");
                return nullptr;
            }
            // Held by a PyRef from the start, so that a failed resize does not leak the object.
            // Either failure returns null with Python's own exception pending.
            PyRef bytes(PyByteArray_FromStringAndSize(nullptr, 0));
            if (!bytes || PyByteArray_Resize(bytes.get(), byteCount) != 0) return nullptr;
            // Points into the bytearray itself, so the host fills it without a further copy. It is
            // fetched after the resize because resizing may move the storage.
            std::uint8_t* storage = reinterpret_cast<std::uint8_t*>(PyByteArray_AsString(bytes.get()));
            // What the host does not write reads as zero, never as stale memory.
            std::memset(storage, 0, static_cast<std::size_t>(byteCount));
            host::functions.XWF_Read(volume, offset, storage, static_cast<std::uint32_t>(byteCount));
            // Hands the reference to the caller; returning get() instead would leave the caller
            // with an object the PyRef has already given up.
            return bytes.release();
        });
}
