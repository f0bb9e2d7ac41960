// A search-hit record through the call of a script's XT_ProcessSearchHit.
// The statement of the call must parse (Python's own parser, in an embedded
// interpreter) as exactly one call whose arguments are the record's numbers
// and, as the text, the hit text up to its first byte outside 0x20..0x7F (a
// zero byte too), with apostrophes dropped; the str that the direct call
// passes must be that same text.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "extension/entry_point_call.h"
#include "extension/hit_text.h"
#include "extension/search_hit.h"
#include "fuzz/require.h"
#include "text/py_ref.h"

namespace {

constexpr const char* kChecker = R"(
import ast

def arguments_of(statement):
    tree = ast.parse(statement, mode='exec')
    assert len(tree.body) == 1, 'not one statement'
    expression = tree.body[0]
    assert isinstance(expression, ast.Expr), 'not an expression'
    call = expression.value
    assert isinstance(call, ast.Call) and not call.keywords, 'not a plain call'
    function = call.func
    assert isinstance(function, ast.Attribute) and function.attr == 'XT_ProcessSearchHit'
    assert isinstance(function.value, ast.Name) and function.value.id == 'script'
    values = []
    for argument in call.args:
        if isinstance(argument, ast.UnaryOp) and isinstance(argument.op, ast.USub):
            assert isinstance(argument.operand, ast.Constant) and type(argument.operand.value) is int
            values.append(-argument.operand.value)
        else:
            assert isinstance(argument, ast.Constant), ast.dump(argument)
            values.append(argument.value)
    return tuple(values)

def check(statement, expected):
    values = arguments_of(statement)
    assert values == expected, (statement, values, expected)
)";

PyObject* Checker() {
    static PyObject* check = [] {
        Py_InitializeEx(0);
        PyRef globals(PyDict_New());
        PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
        PyRef result(PyRun_String(kChecker, Py_file_input, globals.get(), globals.get()));
        if (!result) {
            PyErr_Print();
            std::abort();
        }
        return PyRef::Borrow(PyDict_GetItemString(globals.get(), "check")).release();
    }();
    return check;
}

template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t count = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, count);
    data += count;
    size -= count;
    return value;
}

// The hit text as the script must receive it.
std::string FilteredText(const char* text, std::uint16_t length) {
    std::string filtered;
    for (std::uint16_t i = 0; text != nullptr && i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte > 0x7F) break;
        if (byte != '\'') filtered.push_back(static_cast<char>(byte));
    }
    return filtered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SearchHitInfo hit{};
    hit.recordSize = Take<std::int32_t>(data, size);
    hit.itemId = Take<std::int32_t>(data, size);
    hit.relativeOffset = Take<std::int64_t>(data, size);
    hit.absoluteOffset = Take<std::int64_t>(data, size);
    hit.searchTermId = Take<std::uint16_t>(data, size);
    const auto length = Take<std::uint16_t>(data, size);
    hit.codePage = Take<std::uint16_t>(data, size);
    hit.flags = Take<std::uint16_t>(data, size);
    const bool noText = Take<std::uint8_t>(data, size) == 0xFF;
    // The host's text holds `length` bytes; what the input lacks is not there.
    const std::vector<char> text(data, data + size);
    hit.hitText = noText ? nullptr : text.data();
    hit.length = static_cast<std::uint16_t>(length < text.size() ? length : text.size());

    // The call as XT_ProcessSearchHit hands it to the scripts.
    const extension::EntryPointCall call = extension::SearchHitCall(hit);
    const VellCPString statement = VellCPString("script") + call.Suffix();
    Require(statement.CodePage() == codepage::kAscii, "the statement is code page 437");
    const std::string expectedText = FilteredText(hit.hitText, hit.length);

    PyObject* check = Checker();
    PyRef source(PyUnicode_FromStringAndSize(statement.Text(), static_cast<Py_ssize_t>(statement.ByteLength())));
    PyRef expected(Py_BuildValue("(iiLLs#iiii)", hit.recordSize, hit.itemId, static_cast<long long>(hit.relativeOffset),
                                 static_cast<long long>(hit.absoluteOffset), expectedText.data(),
                                 static_cast<Py_ssize_t>(expectedText.size()), int{hit.searchTermId},
                                 int{hit.length}, int{hit.codePage}, int{hit.flags}));
    if (!source || !expected) {
        PyErr_Print();
        std::abort();
    }
    PyRef result(PyObject_CallFunctionObjArgs(check, source.get(), expected.get(), nullptr));
    if (!result) {
        PyErr_Print();
        std::abort();
    }

    PyRef value(extension::HitTextValue(hit.hitText, hit.length));
    PyRef expectedValue(PyUnicode_FromStringAndSize(expectedText.data(), static_cast<Py_ssize_t>(expectedText.size())));
    Require(value && expectedValue && PyObject_RichCompareBool(value.get(), expectedValue.get(), Py_EQ) == 1,
            "the direct call's str is the filtered text");
    return 0;
}
