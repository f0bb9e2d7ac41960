/*
 * Evaluates Python source through the C API and checks its result, and the host calls it caused,
 * against a test's expectations. A Script keeps one globals dictionary that Run and Evaluate both
 * execute in, so names from one call are visible to the next; Finish turns the new reference or
 * the pending exception into an Outcome. The checking functions reset the recording host before
 * each evaluation, because recorded calls outlive the Script that caused them.
 */
#include "tests/xwf/script.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xwftest {
namespace {

std::string Utf8Of(PyObject* object) {
    PyRef text(PyObject_Str(object));
    if (!text) {
        PyErr_Clear();
        return "<unprintable>";
    }
    const char* utf8 = PyUnicode_AsUTF8(text.get());
    if (utf8 == nullptr) {
        PyErr_Clear();
        return "<unprintable>";
    }
    return utf8;
}

}  // namespace

Script::Script() : globals_(PyDict_New()) {
    // The borrowed builtins are not released here, since the dictionary takes a reference of its
    // own.
    PyDict_SetItemString(globals_.get(), "__builtins__", PyEval_GetBuiltins());
    const Outcome imported = Run("import xwf");
    EXPECT_FALSE(imported.failed) << imported.text;
}

Outcome Script::Run(const std::string& statements) {
    PyRef result(PyRun_String(statements.c_str(), Py_file_input, globals_.get(), globals_.get()));
    // Finish(nullptr) consumes the pending exception; on success the None that file input yields
    // is dropped.
    if (!result) return Finish(nullptr);
    return {};
}

Outcome Script::Evaluate(const std::string& expression) {
    return Finish(PyRun_String(expression.c_str(), Py_eval_input, globals_.get(), globals_.get()));
}

Outcome Script::Finish(PyObject* result) {
    PyRef owned(result);
    if (owned) {
        PyRef repr(PyObject_Repr(owned.get()));
        return {false, repr ? Utf8Of(repr.get()) : "<no repr>"};
    }
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // Fetching clears the error indicator and hands over three references, any of which may be
    // null.
    PyErr_Fetch(&type, &value, &traceback);
    PyRef ownedType(type), ownedValue(value), ownedTraceback(traceback);
    if (type == nullptr) return {true, "<no exception>"};
    std::string text = reinterpret_cast<PyTypeObject*>(type)->tp_name;
    if (value != nullptr) text += ": " + Utf8Of(value);
    return {true, text};
}

Outcome Evaluate(const std::string& expression) { return Script().Evaluate(expression); }

void Check(const HostCase& testCase) {
    SCOPED_TRACE(testCase.expression);
    testhost::Reset();
    if (testCase.program) testCase.program(testhost::answers());
    const Outcome outcome = Evaluate(testCase.expression);
    std::vector<std::string> calls;
    for (const testhost::HostCall& call : testhost::Calls()) calls.push_back(call.Describe());
    EXPECT_EQ(calls, testCase.calls);
    // rfind with position 0 is a prefix test: "TypeError" matches "TypeError: bad". An empty
    // expectation would match everything, so it is rejected.
    if (outcome.failed)
        EXPECT_TRUE(outcome.text.rfind(testCase.result, 0) == 0 && !testCase.result.empty())
            << "raised " << outcome.text << ", expected " << testCase.result;
    else
        EXPECT_EQ(outcome.text, testCase.result);
}

void WriteHostText(char16_t* buffer, const std::u16string& text) {
    // The buffer must hold text.size() + 1 units.
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
}

void CheckRefusedWithoutHostCall(const std::vector<Refusal>& cases) {
    for (const auto& [expression, expected] : cases) {
        testhost::Reset();
        const Outcome outcome = Evaluate(expression);
        EXPECT_TRUE(outcome.failed) << expression;
        EXPECT_EQ(outcome.text.rfind(expected, 0), 0u) << expression << " gave " << outcome.text;
        EXPECT_TRUE(testhost::Calls().empty()) << expression;
    }
}

std::vector<std::u16string> ReceivedTexts() {
    std::vector<std::u16string> texts;
    for (const testhost::HostCall& call : testhost::Calls())
        texts.insert(texts.end(), call.texts.begin(), call.texts.end());
    return texts;
}

}  // namespace xwftest
