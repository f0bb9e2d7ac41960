// The steps that every function of the module xwf shares: checking the
// argument count, converting each argument, refusing negative IDs and
// handles, and turning the host's answer into a new Python object.
//
// A function receives its positional arguments as the interpreter's vector
// (no tuple is built), names the kinds of its parameters and supplies a body
// that receives the converted values:
//
//     return Call<ItemId>(args, count, "XWF_GetItemSize_Wrapper", [](std::int32_t itemId) {
//         return FromSigned64(host::functions.XWF_GetItemSize(itemId));
//     });
//
// The arguments are converted from left to right; the first conversion that
// fails ends the call before the body runs, so no value that a script did not
// give ever reaches the host.
#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

#include "host/host_function_types.h"
#include "text/vell_cp_string.h"

namespace xwf {

// ---- Integer conversions -------------------------------------------------

// Raises the OverflowError of PyLong_AsLong, in its words; always false.
bool RaiseLongOverflow();

// Whether a value of the platform's long fits Windows' 32-bit long; if not,
// the OverflowError that PyLong_AsLong raises there is pending.
inline bool FitsLong32(long value) {
    if constexpr (sizeof(long) > sizeof(std::int32_t)) {
        if (value < INT32_MIN || value > INT32_MAX) return RaiseLongOverflow();
    }
    return true;
}

// PyLong_AsLong with Windows' 32-bit long: a value outside the 32-bit range
// raises OverflowError, as it does there. False with the exception pending.
// PyLong_AsLong is PyLong_AsLongAndOverflow with that error on overflow;
// calling the latter saves a call on every argument.
inline bool AsLong32(PyObject* object, std::int32_t& value) {
    int overflow = 0;
    const long converted = PyLong_AsLongAndOverflow(object, &overflow);
    if (overflow != 0) return RaiseLongOverflow();
    if (converted == -1 && PyErr_Occurred() != nullptr) return false;
    if (!FitsLong32(converted)) return false;
    value = static_cast<std::int32_t>(converted);
    return true;
}

// PyLong_AsLongLong. False with the exception pending.
bool AsLongLong(PyObject* object, std::int64_t& value);

// The 64-bit value of a script as the host's handle type, bit for bit.
inline host::Handle ToHandle(std::int64_t value) {
    return reinterpret_cast<host::Handle>(static_cast<std::intptr_t>(value));
}

// ---- Parameter kinds -----------------------------------------------------
// Each kind converts one argument. Convert returns false to end the call:
// with the conversion's exception pending, or, for a guarded kind, with no
// exception at all, which the method table reports as the SystemError of a
// function that returns null without one.

// A 32-bit value (flags, types, counts, item IDs of the setters).
struct Int32 {
    using Value = std::int32_t;
    static constexpr bool kOptional = false;
    static bool Convert(PyObject* object, Value& value) { return AsLong32(object, value); }
};

// An item ID: 32-bit, and a negative one ends the call.
struct ItemId {
    using Value = std::int32_t;
    static constexpr bool kOptional = false;
    static bool Convert(PyObject* object, Value& value) { return AsLong32(object, value) && value >= 0; }
};

// A 64-bit value (sector numbers, offsets, sizes).
struct Int64 {
    using Value = std::int64_t;
    static constexpr bool kOptional = false;
    static bool Convert(PyObject* object, Value& value) { return AsLongLong(object, value); }
};

// A volume or item handle, passed on unchanged.
struct Handle {
    using Value = host::Handle;
    static constexpr bool kOptional = false;
    static bool Convert(PyObject* object, Value& value);
};

// A volume or item handle; a negative one ends the call.
struct GuardedHandle {
    using Value = host::Handle;
    static constexpr bool kOptional = false;
    static bool Convert(PyObject* object, Value& value);
};

// Text for the host: a str as NUL-terminated UTF-16 (up to its first NUL
// character). Anything else ends the call with a TypeError.
struct Text {
    using Value = VellCPString;
    static constexpr bool kOptional = false;
    static bool Convert(PyObject* object, Value& value);
};

// An optional trailing 32-bit value: 0 when absent, otherwise converted
// whatever its type (a str fails the call).
struct OptionalInt32 {
    using Value = std::int32_t;
    static constexpr bool kOptional = true;
    static bool Convert(PyObject* object, Value& value) {
        value = 0;
        return object == nullptr || AsLong32(object, value);
    }
};

// An optional trailing 32-bit value that only an int sets: absent or of any
// other type it is 0, without an exception.
struct OptionalIntOnly32 {
    using Value = std::int32_t;
    static constexpr bool kOptional = true;
    static bool Convert(PyObject* object, Value& value) {
        value = 0;
        return object == nullptr || !PyLong_Check(object) || AsLong32(object, value);
    }
};

// ---- Unpacking -----------------------------------------------------------

// Raises the TypeError of PyArg_UnpackTuple for `count` arguments against
// `least` to `most`, in its words and under `name`; always false.
bool RefuseArgumentCount(const char* name, Py_ssize_t count, Py_ssize_t least, Py_ssize_t most);

// Whether `count` lies in `least` to `most`; if not, the TypeError that
// PyArg_UnpackTuple raises is pending.
inline bool HasArgumentCount(const char* name, Py_ssize_t count, Py_ssize_t least, Py_ssize_t most) {
    return (count >= least && count <= most) || RefuseArgumentCount(name, count, least, most);
}

// Checks the argument count under `name`, converts each argument by its kind
// from left to right (an optional trailing one that the script leaves out is
// converted from null) and, when all succeed, returns body(values...).
template <typename... Kinds, typename Body>
PyObject* Call(PyObject* const* args, Py_ssize_t count, const char* name, Body&& body) {
    constexpr Py_ssize_t most = sizeof...(Kinds);
    constexpr Py_ssize_t least = ((Kinds::kOptional ? 0 : 1) + ... + 0);
    if (!HasArgumentCount(name, count, least, most)) return nullptr;
    std::tuple<typename Kinds::Value...> values;
    const bool converted = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (Kinds::Convert(static_cast<Py_ssize_t>(I) < count ? args[I] : nullptr, std::get<I>(values)) && ...);
    }
    (std::index_sequence_for<Kinds...>{});
    if (!converted) return nullptr;
    return std::apply(std::forward<Body>(body), values);
}

// The functions that parse the formats "n" and "nl" keep the words of
// PyArg_ParseTuple in their errors. Exact ints in range take a short way (for
// them "n" is PyLong_AsSsize_t and "l" is PyLong_AsLong); anything else, and
// every error, goes to PyArg_ParseTuple itself over a tuple.

// The one volume handle of format "n".
bool ParseVolumeHandle(PyObject* const* args, Py_ssize_t count, host::Handle& volume);
// The volume handle and the long of format "nl".
bool ParseVolumeHandleAndLong(PyObject* const* args, Py_ssize_t count, host::Handle& volume, long& value);

// ---- Result conversions --------------------------------------------------

inline PyObject* FromSigned32(std::int32_t value) { return PyLong_FromLong(value); }
inline PyObject* FromSigned64(std::int64_t value) { return PyLong_FromLongLong(value); }
inline PyObject* FromUnsigned32(std::uint32_t value) { return PyLong_FromUnsignedLong(value); }
inline PyObject* FromUnsigned64(std::uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
// A 32-bit success value: non-zero is True.
inline PyObject* FromTruth(std::int32_t value) { return PyBool_FromLong(value); }
// The int 0 of a host function without a result.
inline PyObject* NoResult() { return PyLong_FromLong(0); }
inline PyObject* NewNone() { Py_RETURN_NONE; }
// A handle of the host as the signed 64-bit int that scripts pass back; 0
// for none.
inline PyObject* FromHandle(host::Handle handle) {
    return FromSigned64(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle)));
}

// A tuple of new references, which it takes over; null (releasing the
// others) when one of them is null.
PyObject* PackOwned(PyObject* const* owned, std::size_t count);
template <typename... Objects>
PyObject* Pack(Objects*... owned) {
    PyObject* const items[] = {owned...};
    return PackOwned(items, sizeof...(Objects));
}

// A str of `units` UTF-16 units; surrogate pairs become one character, as
// PyUnicode_FromWideChar makes them on Windows.
PyObject* FromUtf16(const char16_t* text, std::size_t units);
// The text that the host wrote into a buffer of `capacity` units, up to its
// first NUL unit and never beyond the buffer.
PyObject* FromBufferText(const char16_t* buffer, std::size_t capacity);
template <std::size_t Capacity>
PyObject* FromBufferText(const std::array<char16_t, Capacity>& buffer) {
    return FromBufferText(buffer.data(), Capacity);
}
// Host-owned NUL-terminated text, copied at once; null gives the empty str.
PyObject* FromHostText(const char16_t* text);
// The units of a host's text before its NUL, looking at no more than
// `most`: a text that lacks its NUL ends there.
inline std::size_t BoundedTextUnits(const char16_t* text, std::size_t most) {
    std::size_t length = 0;
    while (length < most && text[length] != u'\0') ++length;
    return length;
}

// A text buffer on the heap, for texts as long as a path can be: first unit
// zero.
class LongTextBuffer {
public:
    static constexpr std::size_t kUnits = 32768;
    LongTextBuffer() : units_(new char16_t[kUnits]) { units_[0] = u'\0'; }
    char16_t* data() { return units_.get(); }
    PyObject* ToStr() const { return FromBufferText(units_.get(), kUnits); }

private:
    std::unique_ptr<char16_t[]> units_;
};

// A text buffer on the stack for the host to write into: first unit zero.
// Only the first unit is cleared; the text is never read past its NUL.
template <std::size_t Capacity>
struct TextBuffer : std::array<char16_t, Capacity> {
    TextBuffer() { this->front() = u'\0'; }
};

}  // namespace xwf
