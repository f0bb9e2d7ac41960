// Python text: a str as UTF-16, anything else the empty 437 text.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/text/text_test_support.h"
#include "text/py_ref.h"
#include "text/vell_cp_string.h"

namespace {

using text_test::Units;

// The interpreter starts once for the whole test process and is never
// finalised, as in the extension.
class PythonText : public testing::Test {
protected:
    // This runs once for each suite built on the fixture, PythonText and PythonStr alike, so it
    // must check whether the interpreter is already running.
    static void SetUpTestSuite() {
        if (!Py_IsInitialized()) Py_Initialize();
    }
    // The pending error belongs to the interpreter, not to the test, and would otherwise still be
    // set when the next test starts.
    void TearDown() override { PyErr_Clear(); }

    // PyDict_New and PyRun_String return new references, which PyRef holds. PyEval_GetBuiltins
    // returns a borrowed one and PyDict_SetItemString takes its own, so nothing more is released.
    // The builtins supply names such as `type` and `ValueError` to the expressions.
    static PyRef Evaluate(const char* expression) {
        PyRef globals(PyDict_New());
        PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
        PyRef value(PyRun_String(expression, Py_eval_input, globals.get(), globals.get()));
        // An ASSERT macro can't be used in a function that returns a value, so a failed expression
        // is reported and the empty reference is still returned.
        EXPECT_TRUE(value) << expression;
        return value;
    }
};

struct StrCase {
    const char* name;
    const char* expression;
    std::u16string units;
    friend void PrintTo(const StrCase& c, std::ostream* os) { *os << c.name; }
};

class PythonStr : public PythonText, public testing::WithParamInterface<StrCase> {};

// Units goes by the stored length, while the Utf16 comparison stops at the terminator. Both must
// agree, which shows that the length ends at the first NUL.
TEST_P(PythonStr, BecomesUtf16UpToTheFirstNul) {
    const PyRef object = Evaluate(GetParam().expression);
    const VellCPString text(object.get());
    EXPECT_EQ(text.CodePage(), 1200);
    EXPECT_EQ(text.CharWidth(), 2u);
    EXPECT_EQ(Units(text), GetParam().units);
    EXPECT_EQ(std::u16string(text.Utf16()), GetParam().units);  // terminated
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

// The doubled backslashes leave the escapes for Python to read. Thirteen units, 26 bytes, are the
// most that an assignment keeps inline; the long case has 34.
INSTANTIATE_TEST_SUITE_P(
    Table, PythonStr,
    testing::Values(StrCase{"Letters", "'abc'", u"abc"}, StrCase{"Empty", "''", u""},
                    StrCase{"BeyondTheBasicPlane", "'\\U0001F600'", u"\xD83D\xDE00"},
                    StrCase{"NulInside", "'ab\\x00cd'", u"ab"},
                    StrCase{"BasicPlane", "'caf\\u00e9 \\u4e16'", u"caf\u00e9 \u4e16"},
                    StrCase{"LongerThanTheInlineBuffer", "'a text of more than thirteen units'",
                            u"a text of more than thirteen units"},
                    // A lone surrogate stays the unit it is, as Windows' wide characters keep it.
                    StrCase{"LoneSurrogate", "'\\ud800x'", u"\xD800x"},
                    StrCase{"StrSubclass", "type('Name', (str,), {})('subclass')", u"subclass"}),
    testhost::CaseName());

TEST_F(PythonText, StrKeepsItsByteLength) {
    const PyRef object = Evaluate("'abc'");
    const VellCPString text(object.get());
    EXPECT_EQ(text.ByteLength(), 6u);
    // The expected bytes have the low byte of each unit first, as in memory on a little-endian
    // machine.
    EXPECT_EQ(std::string(text.Text(), 6), std::string("a\0b\0c\0", 6));
}

// A TypeError is left pending rather than thrown as a C++ exception, so the caller has to check
// for it or clear it.
TEST_F(PythonText, OtherObjectIsEmpty437WithTypeErrorPending) {
    for (const char* expression : {"42", "b'abc'", "None", "ValueError('text')", "('a',)"}) {
        const PyRef object = Evaluate(expression);
        const VellCPString text(object.get());
        EXPECT_EQ(text.CodePage(), 437) << expression;
        EXPECT_EQ(text.ByteLength(), 0u) << expression;
        EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError)) << expression;
        // Without clearing, the next expression would run with an error already set, and its check
        // could pass on the old one.
        PyErr_Clear();
    }
}

// Null differs from an object of the wrong type: the text is the same, but no error is set. The
// cast selects the constructor for Python objects.
TEST_F(PythonText, NullObjectIsEmpty437WithoutError) {
    const VellCPString text(static_cast<PyObject*>(nullptr));
    EXPECT_EQ(text.CodePage(), 437);
    EXPECT_EQ(text.ByteLength(), 0u);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

// The text is destroyed before the second count, so both a reference kept and one released too
// often would show.
TEST_F(PythonText, BorrowsTheObject) {
    const PyRef object = Evaluate("'x' * 100");
    const Py_ssize_t before = Py_REFCNT(object.get());
    { const VellCPString text(object.get()); }
    EXPECT_EQ(Py_REFCNT(object.get()), before);
}

}  // namespace
