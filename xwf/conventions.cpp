#include "xwf/conventions.h"

#include <algorithm>
#include <string>

#include "text/py_ref.h"
#include "text/py_tuple.h"

namespace xwf {

bool RaiseLongOverflow() {
    // The words of CPython's own PyLong_AsLong on overflow, as it raises them
    // where long is 32 bits.
    PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
    return false;
}

bool AsLongLong(PyObject* object, std::int64_t& value) {
    const long long converted = PyLong_AsLongLong(object);
    if (converted == -1 && PyErr_Occurred() != nullptr) return false;
    value = converted;
    return true;
}

bool Handle::Convert(PyObject* object, Value& value) {
    std::int64_t converted = 0;
    if (!AsLongLong(object, converted)) return false;
    value = ToHandle(converted);
    return true;
}

bool GuardedHandle::Convert(PyObject* object, Value& value) {
    std::int64_t converted = 0;
    if (!AsLongLong(object, converted) || converted < 0) return false;
    value = ToHandle(converted);
    return true;
}

bool Text::Convert(PyObject* object, Value& value) {
    value = VellCPString(object);
    // A non-str leaves the TypeError of its failed encoding pending.
    if (PyErr_Occurred() != nullptr) return false;
    value.ConvertTo(codepage::kUtf16);
    return true;
}

bool RefuseArgumentCount(const char* name, Py_ssize_t count, Py_ssize_t least, Py_ssize_t most) {
    // The words of CPython's PyArg_UnpackTuple, which these functions used
    // when they took an argument tuple.
    const bool tooFew = count < least;
    const Py_ssize_t bound = tooFew ? least : most;
    const char* const qualifier = least == most ? "" : tooFew ? "at least " : "at most ";
    PyErr_Format(PyExc_TypeError, "%.200s expected %s%zd argument%s, got %zd", name, qualifier, bound,
                 bound == 1 ? "" : "s", count);
    return false;
}

namespace {

// "n" (PyLong_AsSsize_t) or "l" (PyLong_AsLong) of an exact int that fits;
// false, with nothing pending, for anything else, which PyArg_ParseTuple then
// parses and words.
template <typename Value>
bool ShortInt(PyObject* object, Value& value, Value (*convert)(PyObject*)) {
    if (!PyLong_CheckExact(object)) return false;
    value = convert(object);
    if (value != -1 || PyErr_Occurred() == nullptr) return true;
    PyErr_Clear();
    return false;
}

}  // namespace

bool ParseVolumeHandle(PyObject* const* args, Py_ssize_t count, host::Handle& volume) {
    Py_ssize_t handle = 0;
    if (count != 1 || !ShortInt(args[0], handle, PyLong_AsSsize_t)) {
        const PyRef arguments = TupleOf(args, count);
        if (!arguments || PyArg_ParseTuple(arguments.get(), "n", &handle) == 0) return false;
    }
    volume = ToHandle(handle);
    return true;
}

bool ParseVolumeHandleAndLong(PyObject* const* args, Py_ssize_t count, host::Handle& volume, long& value) {
    Py_ssize_t handle = 0;
    if (count != 2 || !ShortInt(args[0], handle, PyLong_AsSsize_t) || !ShortInt(args[1], value, PyLong_AsLong)) {
        const PyRef arguments = TupleOf(args, count);
        if (!arguments || PyArg_ParseTuple(arguments.get(), "nl", &handle, &value) == 0) return false;
    }
    volume = ToHandle(handle);
    return true;
}

PyObject* FromUtf16(const char16_t* text, std::size_t units) {
#ifdef _WIN32
    return PyUnicode_FromWideChar(reinterpret_cast<const wchar_t*>(text), static_cast<Py_ssize_t>(units));
#else
    // wchar_t is 32 bits here; decoding UTF-16 with lone surrogates passed
    // through gives the str that PyUnicode_FromWideChar gives on Windows.
    int byteOrder = -1;  // little-endian; a leading U+FEFF stays a character
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text), static_cast<Py_ssize_t>(units * 2),
                                 "surrogatepass", &byteOrder);
#endif
}

PyObject* PackOwned(PyObject* const* owned, std::size_t count) {
    PyRef tuple(PyTuple_New(static_cast<Py_ssize_t>(count)));
    bool complete = tuple.get() != nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (owned[i] == nullptr) complete = false;
        if (complete)
            PyTuple_SetItem(tuple.get(), static_cast<Py_ssize_t>(i), owned[i]);  // steals
        else
            Py_XDECREF(owned[i]);
    }
    return complete ? tuple.release() : nullptr;
}

PyObject* FromBufferText(const char16_t* buffer, std::size_t capacity) {
    const char16_t* end = std::find(buffer, buffer + capacity, u'\0');
    return FromUtf16(buffer, static_cast<std::size_t>(end - buffer));
}

PyObject* FromHostText(const char16_t* text) {
    if (text == nullptr) return FromUtf16(u"", 0);
    return FromUtf16(text, std::char_traits<char16_t>::length(text));
}

}  // namespace xwf
