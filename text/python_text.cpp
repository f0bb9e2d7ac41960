// Python text: a str becomes UTF-16 text; anything else the empty 437 text,
// with the interpreter's TypeError left pending for the caller to judge.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstring>

#include "text/code_unit.h"
#include "text/py_ref.h"
#include "text/vell_cp_string.h"

VellCPString::VellCPString(PyObject* object) : VellCPString() {
    if (object == nullptr) return;
    if (!PyUnicode_Check(object)) {
        // Only a str encodes: this sets the TypeError that the caller sees.
        PyRef refused(PyUnicode_AsEncodedString(object, "UTF-8", "strict"));
        return;
    }
#ifdef _WIN32
    // wchar_t is UTF-16 here; the size asked for includes a zero unit.
    const Py_ssize_t withZero = PyUnicode_AsWideChar(object, nullptr, 0);
    if (withZero <= 0) return;
    const auto allUnits = static_cast<std::uint64_t>(withZero - 1);
    Grow(2 * allUnits + 2, 2, 0);
    auto* wide = reinterpret_cast<wchar_t*>(text_);
    if (PyUnicode_AsWideChar(object, wide, withZero) < 0) {
        WriteTerminator();
        return;
    }
    const char* source = text_;
#else
    // wchar_t is UTF-32 here: ask for UTF-16 directly, lone surrogates kept
    // as the units they are, as Windows' wide characters would keep them.
    PyRef encoded(PyUnicode_AsEncodedString(object, "utf-16-le", "surrogatepass"));
    if (!encoded) return;
    const char* source = PyBytes_AsString(encoded.get());
    const auto allUnits = static_cast<std::uint64_t>(PyBytes_Size(encoded.get())) / 2;
    Grow(2 * allUnits + 2, 2, 0);
#endif
    // A NUL character inside the str ends the text.
    std::uint64_t units = 0;
    while (units < allUnits && code_unit::Load16(source + 2 * units) != 0) ++units;
    if (source != text_) std::memcpy(text_, source, 2 * units);
    codePage_ = codepage::kUtf16;
    charWidth_ = 2;
    byteLength_ = 2 * units;
    WriteTerminator();
}
