// Runs Python source in a namespace of its own, with xwf imported, and
// reports what came of it: the result's repr or the exception.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/recording_host.h"
#include "text/py_ref.h"

namespace xwftest {

struct Outcome {
    bool failed = false;
    // repr() of the result, or "ExceptionType: message".
    std::string text;
};

class Script {
public:
    Script();
    // Runs statements; the outcome's text is empty unless they raise.
    Outcome Run(const std::string& statements);
    Outcome Evaluate(const std::string& expression);

private:
    Outcome Finish(PyObject* result);
    PyRef globals_;
};

// Evaluates one expression in a fresh namespace.
Outcome Evaluate(const std::string& expression);

// One call of an xwf function against a programmed host: the host calls it
// makes (Describe() form) and its result. An expected result that names an
// exception ("TypeError", "TypeError: text") matches by prefix; any other is
// the exact repr.
struct HostCase {
    std::string expression;
    std::vector<std::string> calls;
    std::string result;
    std::function<void(testhost::Answers&)> program = {};
};

// Resets the recording host, programs it, evaluates and checks.
void Check(const HostCase& testCase);

// Writes text and its NUL into a buffer that the host was handed.
void WriteHostText(char16_t* buffer, const std::u16string& text);

// The texts that the host calls received, in call order.
std::vector<std::u16string> ReceivedTexts();

}  // namespace xwftest
