// Finding the running interpreter's vector call, and reading its version.
#include <gtest/gtest.h>

#include <Python.h>

#include <ostream>

#include "extension/python_version.h"
#include "extension/vector_call.h"
#include "tests/support/case_name.h"
#include "text/py_ref.h"

namespace {

// One question to VersionAtLeast: is the interpreter that reports version at least major.minor?
// atLeast is the expected answer.
struct VersionCase {
    const char* name;
    const char* version;
    long major;
    long minor;
    bool atLeast;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class VersionText : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, ComparesMajorThenMinor) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(extension::VersionAtLeast(c.version, c.major, c.minor), c.atLeast);
}

// The major decides first: 2.7 is below 3.0 although its minor is larger. A text without both
// numbers, or a null one, answers false even for 3.0, the lowest version asked for here.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionText,
    testing::Values(VersionCase{"Same", "3.11.7 (main, Dec  8 2023) [GCC 12.2.0]", 3, 11, true},
                    VersionCase{"LaterMinor", "3.12.1 (tags/v3.12.1)", 3, 11, true},
                    // 3.9 is older than 3.10: the minor is a number, not a digit.
                    VersionCase{"EarlierMinorOfFewerDigits", "3.9.18", 3, 10, false},
                    VersionCase{"LaterMinorOfMoreDigits", "3.10.0", 3, 9, true},
                    VersionCase{"LaterMajor", "4.0.0", 3, 12, true},
                    VersionCase{"EarlierMajor", "2.7.18", 3, 0, false},
                    VersionCase{"NoMinor", "3.", 3, 0, false},
                    VersionCase{"NoDot", "3", 3, 0, false},
                    VersionCase{"NotANumber", "CPython", 3, 0, false},
                    VersionCase{"Empty", "", 3, 0, false},
                    VersionCase{"Null", nullptr, 3, 0, false}),
    testhost::CaseName());

struct ReleaseCase {
    const char* name;
    const char* version;
    long major;
    long minor;
    long micro;
    friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }
};

class ReleaseNumbers : public testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseNumbers, AreReadFromTheStart) {
    const ReleaseCase& c = GetParam();
    // Reading stops at the first character that does not fit, so 3.14.0rc1 gives micro 0, and a
    // text without a micro, such as 3.12 (custom), gives 0 as well.
    const auto found = extension::ParsePythonVersion(c.version);
    // Must be fatal, because the lines below dereference the optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->major, c.major);
    EXPECT_EQ(found->minor, c.minor);
    EXPECT_EQ(found->micro, c.micro);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseNumbers,
    testing::Values(ReleaseCase{"Final", "3.13.5 (main, Jun 25 2025) [GCC 14.2.0]", 3, 13, 5},
                    ReleaseCase{"MicroOfTwoDigits", "3.11.12 (tags/v3.11.12)", 3, 11, 12},
                    ReleaseCase{"ReleaseCandidate", "3.14.0rc1 (main)", 3, 14, 0},
                    ReleaseCase{"Alpha", "3.15.0a2+ (heads/main)", 3, 15, 0},
                    ReleaseCase{"NoMicro", "3.12 (custom)", 3, 12, 0}),
    testhost::CaseName());

class RunningVectorCall : public testing::Test {
protected:
    // Runs once for the whole suite. Nothing here finalizes the interpreter, so it is still
    // running for whatever comes next in the process.
    static void SetUpTestSuite() {
        if (!Py_IsInitialized()) Py_Initialize();
    }
};

TEST_F(RunningVectorCall, IsTheInterpretersOwnFrom311On) {
    const extension::VectorCall found = extension::FindVectorCall();
    // 0x030B0000 is 3.11 in Python's packed form, with major and minor in the two top bytes. This
    // is a plain if, so the headers must declare PyObject_Vectorcall even where a null result is
    // expected.
    if (PY_VERSION_HEX >= 0x030B0000) {
        // Linked without the limited API, the test sees the function itself.
        EXPECT_EQ(reinterpret_cast<void*>(found), reinterpret_cast<void*>(&PyObject_Vectorcall));
    } else {
        EXPECT_EQ(found, nullptr);
    }
}

TEST_F(RunningVectorCall, CallsWithPositionalArguments) {
    const extension::VectorCall found = extension::FindVectorCall();
    // Null is the right answer before 3.11, so the test is skipped there and does not fail.
    if (found == nullptr) GTEST_SKIP() << "this interpreter has no vector call";
    PyRef builtins(PyImport_ImportModule("builtins"));
    PyRef divmod(PyObject_GetAttrString(builtins.get(), "divmod"));
    PyRef dividend(PyLong_FromLong(17));
    PyRef divisor(PyLong_FromLong(5));
    // The array only borrows the two numbers; their PyRefs must live until the call has returned.
    PyObject* arguments[] = {dividend.get(), divisor.get()};
    // 2 is the number of positional arguments, and the null stands for no keyword names.
    PyRef result(found(divmod.get(), arguments, 2, nullptr));
    ASSERT_TRUE(result);
    // 17 is 3 times 5 with 2 left over, so divmod gives (3, 2).
    PyRef expected(Py_BuildValue("(ii)", 3, 2));
    // The comparison returns -1 on an error, which a mere test for non-zero would take as equal.
    EXPECT_EQ(PyObject_RichCompareBool(result.get(), expected.get(), Py_EQ), 1);
}

}  // namespace
