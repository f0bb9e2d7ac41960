// The case and its evidence objects: the case's properties, walking the
// evidence objects, opening one as a volume and its properties.
#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The host's answer and the text it wrote, as a tuple.
PyObject* ValueAndText(std::int64_t value, const LongTextBuffer& text) {
    return Pack(FromSigned64(value), text.ToStr());
}

}  // namespace

PyObject* xwf_GetCaseProp(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32>(args, count, "GetCaseProp", [](std::int32_t property) {
        LongTextBuffer text;
        const std::int64_t value = host::functions.XWF_GetCaseProp(nullptr, property, text.data(),
                                                                   static_cast<std::int32_t>(LongTextBuffer::kUnits));
        return ValueAndText(value, text);
    });
}

PyObject* xwf_GetFirstEvObj(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<>(args, count, "GetFirstEvObj", [] { return FromHandle(host::functions.XWF_GetFirstEvObj(nullptr)); });
}

// The functions that take an evidence object answer for the handle 0, the
// end of the walk, without asking the host.

PyObject* xwf_GetNextEvObj(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle>(args, count, "GetNextEvObj", [](host::Handle evidence) {
        return FromHandle(evidence == nullptr ? nullptr : host::functions.XWF_GetNextEvObj(evidence, nullptr));
    });
}

PyObject* xwf_OpenEvObj(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, OptionalInt32>(args, count, "OpenEvObj", [](host::Handle evidence, std::int32_t flags) {
        return FromHandle(
            evidence == nullptr ? nullptr : host::functions.XWF_OpenEvObj(evidence, static_cast<std::uint32_t>(flags)));
    });
}

PyObject* xwf_CloseEvObj(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle>(args, count, "CloseEvObj", [](host::Handle evidence) {
        if (evidence != nullptr) host::functions.XWF_CloseEvObj(evidence);
        return NoResult();
    });
}

PyObject* xwf_GetEvObj(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32>(args, count, "GetEvObj", [](std::int32_t evidenceId) {
        return FromHandle(host::functions.XWF_GetEvObj(static_cast<std::uint32_t>(evidenceId)));
    });
}

PyObject* xwf_GetEvObjProp(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<GuardedHandle, Int32>(args, count, "GetEvObjProp", [](host::Handle evidence, std::int32_t property) {
        LongTextBuffer text;
        // The host is not told the buffer's size: it gets one as long as a
        // path can be.
        const std::int64_t value =
            evidence == nullptr
                ? -1
                : host::functions.XWF_GetEvObjProp(evidence, static_cast<std::uint32_t>(property), text.data());
        return ValueAndText(value, text);
    });
}
