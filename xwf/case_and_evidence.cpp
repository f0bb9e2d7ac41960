// The case and its evidence objects: the case's properties, walking the
// evidence objects, opening one as a volume and its properties.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The host's answer and the text it wrote, as a tuple.
PyObject* ValueAndText(std::int64_t value, const LongTextBuffer& text) {
    return Pack(FromSigned64(value), text.ToStr());
}

// The properties of XWF_GetCaseProp: 0 the case ID and 2 its creation time
// (FILETIME) as the result; 1 title, 3 examiner, 5 case file, 6 case folder
// written into the buffer.
constexpr std::array<std::int32_t, 6> kCaseProperties = {0, 1, 2, 3, 5, 6};

// How XWF_GetEvObjProp gives a property.
enum class EvidenceAnswer { kPointer, kBuffer, kNumber, kRefused };

EvidenceAnswer EvidenceAnswerOf(std::int32_t property) {
    switch (property) {
        // A pointer to the host's own text: 6 title, 9 internal name, 10, 11.
        case 6: case 9: case 10: case 11: return EvidenceAnswer::kPointer;
        // Text written into a buffer of MAX_PATH or more: 7 extended title,
        // 8, 12, 13 the output directory.
        case 7: case 8: case 12: case 13: return EvidenceAnswer::kBuffer;
        // Numbers: number, ID, parent, short ID, snapshot ID, 16 size, file
        // count, flags, file system, hash types and values, time zones,
        // times, data window.
        case 0: case 1: case 2: case 3: case 4: case 16: case 17: case 18: case 19: case 20: case 21:
        case 30: case 31: case 32: case 33: case 40: case 41: case 50: return EvidenceAnswer::kNumber;
        // 100 replaces the evidence object's image; others are not defined.
        default: return EvidenceAnswer::kRefused;
    }
}

// A host-owned text is copied at once and never read further than this,
// whether or not a NUL comes first.
constexpr std::size_t kHostTextUnits = 32768;

// (length, text) of a text that the host answers as a pointer; (-1, "")
// for a null pointer.
PyObject* PointedText(std::int64_t answer) {
    const auto* text = reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(answer));
    if (text == nullptr) return Pack(FromSigned64(-1), FromUtf16(u"", 0));
    const std::size_t length = BoundedTextUnits(text, kHostTextUnits);
    return Pack(FromSigned64(static_cast<std::int64_t>(length)), FromUtf16(text, length));
}

}  // namespace

PyObject* xwf_GetCaseProp(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32>(args, count, "GetCaseProp", [](std::int32_t property) -> PyObject* {
        if (std::find(kCaseProperties.begin(), kCaseProperties.end(), property) == kCaseProperties.end())
            return PyErr_Format(PyExc_ValueError, "propType %d is not a case property: use 0, 1, 2, 3, 5 or 6",
                                property);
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
    return Call<GuardedHandle, Int32>(
        args, count, "GetEvObjProp", [](host::Handle evidence, std::int32_t property) -> PyObject* {
            const EvidenceAnswer answer = EvidenceAnswerOf(property);
            if (answer == EvidenceAnswer::kRefused)
                return PyErr_Format(PyExc_ValueError,
                                    "propType %d is not an evidence object property that may be read", property);
            if (evidence == nullptr) return Pack(FromSigned64(-1), FromUtf16(u"", 0));
            // Every property gets a buffer as long as a path can be: the
            // host is not told its size, and for some properties it is not
            // known whether the host writes into it.
            LongTextBuffer text;
            const std::int64_t value =
                host::functions.XWF_GetEvObjProp(evidence, static_cast<std::uint32_t>(property), text.data());
            switch (answer) {
                case EvidenceAnswer::kPointer: return PointedText(value);
                case EvidenceAnswer::kBuffer: return ValueAndText(value, text);
                default: return Pack(FromSigned64(value), FromUtf16(u"", 0));
            }
        });
}
