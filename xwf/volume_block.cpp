// The block of a volume that the host's hex view marks, and the choice of
// the volume whose snapshot later item functions act on.
#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

bool CheckVolume(const char* function, host::Handle volume) {
    if (volume != nullptr) return true;
    PyErr_Format(PyExc_ValueError, "%s: hVolume 0 is no volume", function);
    return false;
}

}  // namespace

PyObject* xwf_SetBlock(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, Int64, Int64>(
        args, count, "SetBlock", [](host::Handle volume, std::int64_t start, std::int64_t end) -> PyObject* {
            if (!CheckVolume("SetBlock", volume)) return nullptr;
            return FromTruth(host::functions.XWF_SetBlock(volume, start, end));
        });
}

PyObject* xwf_SelectVolumeSnapshot(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle>(args, count, "SelectVolumeSnapshot", [](host::Handle volume) -> PyObject* {
        if (!CheckVolume("SelectVolumeSnapshot", volume)) return nullptr;
        // Raw: what the value means is disputed, and before 20.9 there is none.
        return FromSigned32(host::functions.XWF_SelectVolumeSnapshot(volume));
    });
}
