// Runs Python source in a namespace of its own, with xwf imported, and
// reports what came of it: the result's repr or the exception.
#pragma once

#include <cstddef>
#include <cstring>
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

// An expression that must raise before any host call, and the start of
// the exception it raises ("ValueError: text", or just its type).
struct Refusal {
    std::string expression;
    std::string expected;
};

// Resets the recording host for each case, evaluates it and checks that it
// raised as expected without calling the host.
void CheckRefusedWithoutHostCall(const std::vector<Refusal>& cases);

// A field of a record the host was handed, read at the host's offset
// rather than through our declaration of the record.
template <typename T>
T At(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// Writes text and its NUL into a buffer that the host was handed.
void WriteHostText(char16_t* buffer, const std::u16string& text);

// The texts that the host calls received, in call order.
std::vector<std::u16string> ReceivedTexts();

}  // namespace xwftest
