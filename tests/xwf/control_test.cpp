// Control of a running script: the examiner's stop request and typed input.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

std::function<void(testhost::Answers&)> StopAnswer(std::int32_t answer) {
    return [answer](testhost::Answers& a) { a.ShouldStop = [answer] { return answer; }; };
}

TEST(XwfControl, ShouldStopIsTheHostsTruth) {
    const std::vector<HostCase> cases = {
        {"xwf.ShouldStop()", {"XWF_ShouldStop()"}, "False"},
        {"xwf.ShouldStop()", {"XWF_ShouldStop()"}, "True", StopAnswer(1)},
        {"xwf.ShouldStop()", {"XWF_ShouldStop()"}, "True", StopAnswer(-1)},
        {"xwf.ShouldStop(1)", {}, "TypeError: ShouldStop expected 0 arguments, got 1", StopAnswer(1)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// XWF_GetUserInput that types `typed` into the buffer (after what the buffer
// held, so that a preset shows) and answers `result`.
std::function<void(testhost::Answers&)> Typed(const std::u16string& typed, std::int64_t result) {
    return [typed, result](testhost::Answers& a) {
        a.GetUserInput = [typed, result](const char16_t*, char16_t* buffer, std::uint32_t, std::uint32_t) {
            std::u16string text(buffer);
            WriteHostText(buffer, text + typed);
            return result;
        };
    };
}

// XWF_GetUserInput that answers `number` and fails the test if it is given
// a buffer, as it must not be with flag 0x01.
std::function<void(testhost::Answers&)> Number(std::int64_t number) {
    return [number](testhost::Answers& a) {
        a.GetUserInput = [number](const char16_t*, char16_t* buffer, std::uint32_t units, std::uint32_t) {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(units, 0u);
            return number;
        };
    };
}

TEST(XwfControl, GetUserInputGivesTheTextTheNumberOrNone) {
    const std::vector<HostCase> cases = {
        {"xwf.GetUserInput('Name?')", {"XWF_GetUserInput(\"Name?\", ptr, 4096, 0)"}, "'Ann'", Typed(u"Ann", 3)},
        {"xwf.GetUserInput('Name?', 2)", {"XWF_GetUserInput(\"Name?\", ptr, 4096, 2)"}, "''", Typed(u"", 0)},
        // A preset is simply in the buffer when the host is called: no flag
        // says so (there is none).
        {"xwf.GetUserInput('Name?', 0, 'Bo')", {"XWF_GetUserInput(\"Name?\", ptr, 4096, 0)"}, "'Bob'", Typed(u"b", 3)},
        {"xwf.GetUserInput('Name?', 2, 'Bo')", {"XWF_GetUserInput(\"Name?\", ptr, 4096, 2)"}, "'Bo'", Typed(u"", 2)},
        {"len(xwf.GetUserInput('Name?', 0, 'x' * 4095))",
         {"XWF_GetUserInput(\"Name?\", ptr, 4096, 0)"},
         "4095",
         [](testhost::Answers& a) {
             a.GetUserInput = [](const char16_t*, char16_t* buffer, std::uint32_t, std::uint32_t) {
                 return static_cast<std::int64_t>(std::u16string(buffer).size());
             };
         }},
        // 0x10 only hints at a password; it passes on as given.
        {"xwf.GetUserInput('Password?', 0x10)", {"XWF_GetUserInput(\"Password?\", ptr, 4096, 16)"}, "'pw'",
         Typed(u"pw", 2)},
        {"xwf.GetUserInput('Password?', 0x12)", {"XWF_GetUserInput(\"Password?\", ptr, 4096, 18)"}, "''",
         Typed(u"", 0)},
        // Flag 0x01: the answer is the number, and the host gets no buffer.
        {"xwf.GetUserInput('How many?', 1)", {"XWF_GetUserInput(\"How many?\", null, 0, 1)"}, "42", Number(42)},
        {"xwf.GetUserInput('How many?', 0x11)", {"XWF_GetUserInput(\"How many?\", null, 0, 17)"}, "7", Number(7)},
        // An empty preset is no preset.
        {"xwf.GetUserInput('How many?', 1, '')", {"XWF_GetUserInput(\"How many?\", null, 0, 1)"}, "3", Number(3)},
        // Cancelled: None in either mode, whatever the buffer holds.
        {"xwf.GetUserInput('Name?')", {"XWF_GetUserInput(\"Name?\", ptr, 4096, 0)"}, "None", Typed(u"half", -1)},
        {"xwf.GetUserInput('How many?', 1)", {"XWF_GetUserInput(\"How many?\", null, 0, 1)"}, "None", Number(-1)},
        // A host that fills the whole buffer: the text ends with it.
        {"len(xwf.GetUserInput('Name?'))",
         {"XWF_GetUserInput(\"Name?\", ptr, 4096, 0)"},
         "4096",
         [](testhost::Answers& a) {
             a.GetUserInput = [](const char16_t*, char16_t* buffer, std::uint32_t units, std::uint32_t) {
                 std::fill_n(buffer, units, u'y');
                 return std::int64_t{units};
             };
         }},
        {"xwf.GetUserInput('Name?', 0, 'x' * 4096)", {}, "ValueError: preset has 4096 characters; at most 4095 fit"},
        {"xwf.GetUserInput()", {}, "TypeError: GetUserInput expected at least 1 argument, got 0"},
        {"xwf.GetUserInput(5)", {}, "TypeError"},
        {"xwf.GetUserInput('Name?', '1')", {}, "TypeError"},
        {"xwf.GetUserInput('Name?', 2**32)", {}, "OverflowError"},
        {"xwf.GetUserInput('Name?', 0, 7)", {}, "TypeError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfControl, GetUserInputRefusesWhatTheHostDoesNotTakeWithoutAsking) {
    const std::vector<HostCase> cases = {
        // No preset flag exists.
        {"xwf.GetUserInput('Name?', 0x20, 'Bo')", {}, "ValueError: flags 0x20 are not GetUserInput's"},
        {"xwf.GetUserInput('Name?', 0x04)", {}, "ValueError: flags 0x4 are not GetUserInput's"},
        {"xwf.GetUserInput('Name?', 0x31)", {}, "ValueError: flags 0x20 are not GetUserInput's"},
        {"xwf.GetUserInput('Name?', -1)", {}, "ValueError: flags 0xffffffec are not GetUserInput's"},
        {"xwf.GetUserInput('How many?', 3)", {}, "ValueError: flags 0x01 (a number) and 0x02"},
        {"xwf.GetUserInput('How many?', 1, '5')", {}, "ValueError: a preset cannot go with flag 0x01"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

}  // namespace
}  // namespace xwftest
