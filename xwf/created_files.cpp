// CreateFile: a new item of the volume's snapshot made with its data, as a
// carving script makes one of what it found. The data always goes to the
// host as a buffer in memory (flag 0x10 and the 20-byte source record); the
// only flag a script adds is 0x01, "more items follow". Every other source
// the host knows would have it read a file or another item, which a wrong
// argument turns into a crash of the host.
#include <cstdint>

#include "host/host_functions.h"
#include "host/host_records.h"
#include "text/py_ref.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

constexpr std::uint32_t kMoreItemsFollow = 0x01;
constexpr std::uint32_t kDataFromMemory = 0x10;

// The bytes of a bytes-like object, valid while `holder` lives: bytes as
// they are, anything else with the buffer protocol copied once through a
// memoryview. Null with TypeError for anything else (an int would make
// bytes(n) zeros, a str has no single encoding).
bool BytesOf(PyObject* object, PyRef& holder, const char*& data, Py_ssize_t& size) {
    if (PyUnicode_Check(object) || PyLong_Check(object)) {
        PyErr_SetString(PyExc_TypeError, "CreateFile: data must be a bytes-like object (bytes, bytearray, memoryview)");
        return false;
    }
    if (PyBytes_Check(object)) {
        holder = PyRef::Borrow(object);
    } else {
        PyRef view(PyMemoryView_FromObject(object));
        if (!view) {
            PyErr_Clear();
            PyErr_SetString(PyExc_TypeError,
                            "CreateFile: data must be a bytes-like object (bytes, bytearray, memoryview)");
            return false;
        }
        holder = PyRef(PyObject_Bytes(view.get()));
        if (!holder) return false;
    }
    char* bytes = nullptr;
    if (PyBytes_AsStringAndSize(holder.get(), &bytes, &size) != 0) return false;
    data = bytes;
    return true;
}

}  // namespace

PyObject* xwf_CreateFile(PyObject*, PyObject* const* args, Py_ssize_t count) {
    if (!HasArgumentCount("CreateFile", count, 4, 4)) return nullptr;
    return Call<Text, Int32, Int32>(
        args, 3, "CreateFile", [&](const VellCPString& name, std::int32_t flags, std::int32_t parentId) -> PyObject* {
            if ((static_cast<std::uint32_t>(flags) & ~kMoreItemsFollow) != 0) {
                return PyErr_Format(PyExc_ValueError,
                                    "CreateFile: flags may be 0 or 0x01 (more items follow), not 0x%x; the data "
                                    "always comes from memory",
                                    static_cast<unsigned>(flags));
            }
            if (parentId < 0) {
                return PyErr_Format(PyExc_ValueError,
                                    "CreateFile: parentID must be an item of the volume, not %d", parentId);
            }
            PyRef holder;
            const char* data = nullptr;
            Py_ssize_t size = 0;
            if (!BytesOf(args[3], holder, data, size)) return nullptr;
            host::SourceInfo source{};
            source.size = host::kSourceInfoSize;
            source.bufferSize = size;
            source.buffer = data;
            const std::int32_t itemId = host::functions.XWF_CreateFile(
                name.Utf16(), static_cast<std::uint32_t>(flags) | kDataFromMemory, parentId, &source);
            // The size, as for an item created without data; the host may
            // have set it already, and setting it again changes nothing.
            if (itemId >= 0) host::functions.XWF_SetItemSize(itemId, size);
            return FromSigned32(itemId);
        });
}
