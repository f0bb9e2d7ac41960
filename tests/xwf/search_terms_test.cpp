// The case's search terms: a term's text by its ID, their number, adding one.
#include <gtest/gtest.h>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

std::function<void(testhost::Answers&)> TermAnswer(const char16_t* answer) {
    return [answer](testhost::Answers& a) { a.GetSearchTerm = [answer](std::int32_t, void*) { return answer; }; };
}

// The number of terms as the host hands it over: cast to a pointer.
std::function<void(testhost::Answers&)> CountAnswer(std::uintptr_t answer) {
    return TermAnswer(reinterpret_cast<const char16_t*>(answer));
}

TEST(XwfSearchTerms, TermsByIdTheirNumberAndNewOnes) {
    const std::vector<HostCase> cases = {
        {"xwf.GetSearchTerm(0)", {"XWF_GetSearchTerm(0, null)"}, "'apple'", TermAnswer(u"apple")},
        {"xwf.GetSearchTerm(7)", {"XWF_GetSearchTerm(7, null)"}, "None"},
        {"xwf.GetSearchTerm(0)", {"XWF_GetSearchTerm(0, null)"}, "''", TermAnswer(u"")},
        // -1 would ask for the number of terms, which is no text.
        {"xwf.GetSearchTerm(-1)", {}, "SystemError", CountAnswer(3)},
        {"xwf.GetSearchTerm('0')", {}, "TypeError"},
        {"xwf.GetSearchTermCount()", {"XWF_GetSearchTerm(-1, null)"}, "3", CountAnswer(3)},
        {"xwf.GetSearchTermCount()", {"XWF_GetSearchTerm(-1, null)"}, "0"},
        // A count sign-extended into the pointer keeps its 32-bit value.
        {"xwf.GetSearchTermCount()", {"XWF_GetSearchTerm(-1, null)"}, "5", CountAnswer(0xFFFFFFFF00000005u)},
        {"xwf.GetSearchTermCount(0)", {}, "TypeError: GetSearchTermCount expected 0 arguments, got 1"},
        {"xwf.AddSearchTerm('apple')",
         {"XWF_AddSearchTerm(\"apple\", 0)"},
         "-1",
         [](testhost::Answers& a) { a.AddSearchTerm = [](const char16_t*, std::uint32_t) { return -1; }; }},
        {"xwf.AddSearchTerm('apple', 1)",
         {"XWF_AddSearchTerm(\"apple\", 1)"},
         "4",
         [](testhost::Answers& a) { a.AddSearchTerm = [](const char16_t*, std::uint32_t) { return 4; }; }},
        {"xwf.AddSearchTerm(b'apple')", {}, "TypeError"},
        {"xwf.AddSearchTerm('apple', '1')", {}, "TypeError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

}  // namespace
}  // namespace xwftest
