// The case's properties and its evidence objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

using host::Handle;

Handle HandleOf(std::uintptr_t value) { return reinterpret_cast<Handle>(value); }

TEST(XwfCase, GetCasePropGivesTheNumberAndTheText) {
    const std::vector<HostCase> cases = {
        {"xwf.GetCaseProp(2)",
         {"XWF_GetCaseProp(null, 2, ptr, 32768)"},
         "(6, 'Case 7')",
         [](testhost::Answers& a) {
             a.GetCaseProp = [](void*, std::int32_t, void* buffer, std::int32_t) {
                 WriteHostText(static_cast<char16_t*>(buffer), u"Case 7");
                 return std::int64_t{6};
             };
         }},
        {"xwf.GetCaseProp(1)",
         {"XWF_GetCaseProp(null, 1, ptr, 32768)"},
         "(123456789012, '')",
         [](testhost::Answers& a) {
             a.GetCaseProp = [](void*, std::int32_t, void*, std::int32_t) { return std::int64_t{123456789012}; };
         }},
        {"xwf.GetCaseProp(4)",
         {"XWF_GetCaseProp(null, 4, ptr, 32768)"},
         "(-1, '')",
         [](testhost::Answers& a) {
             a.GetCaseProp = [](void*, std::int32_t, void*, std::int32_t) { return std::int64_t{-1}; };
         }},
        {"len(xwf.GetCaseProp(6)[1])",
         {"XWF_GetCaseProp(null, 6, ptr, 32768)"},
         "32768",
         [](testhost::Answers& a) {
             a.GetCaseProp = [](void*, std::int32_t, void* buffer, std::int32_t units) {
                 std::fill_n(static_cast<char16_t*>(buffer), units, u'p');
                 return std::int64_t{units};
             };
         }},
        {"xwf.GetCaseProp('2')", {}, "TypeError"},
        {"xwf.GetCaseProp()", {}, "TypeError: GetCaseProp expected 1 argument, got 0"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfCase, EvidenceObjectsAreWalkedOpenedAndDescribed) {
    const auto evidenceProp = [](std::int64_t value, std::u16string text) {
        return [=](testhost::Answers& a) {
            a.GetEvObjProp = [=](Handle, std::uint32_t, void* buffer) {
                if (!text.empty()) WriteHostText(static_cast<char16_t*>(buffer), text);
                return value;
            };
        };
    };
    const std::vector<HostCase> cases = {
        {"xwf.GetFirstEvObj()",
         {"XWF_GetFirstEvObj(null)"},
         "4096",
         [](testhost::Answers& a) { a.GetFirstEvObj = [](void*) { return HandleOf(0x1000); }; }},
        {"xwf.GetFirstEvObj()", {"XWF_GetFirstEvObj(null)"}, "0"},
        {"xwf.GetFirstEvObj(0)", {}, "TypeError: GetFirstEvObj expected 0 arguments, got 1"},
        {"xwf.GetNextEvObj(4096)",
         {"XWF_GetNextEvObj(4096, null)"},
         "8192",
         [](testhost::Answers& a) { a.GetNextEvObj = [](Handle, void*) { return HandleOf(0x2000); }; }},
        {"xwf.GetNextEvObj(4096)", {"XWF_GetNextEvObj(4096, null)"}, "0"},
        // The end of a walk is answered without the host.
        {"xwf.GetNextEvObj(0)", {}, "0"},
        {"xwf.GetNextEvObj(-1)", {}, "SystemError"},
        {"xwf.OpenEvObj(4096)",
         {"XWF_OpenEvObj(4096, 0)"},
         "12288",
         [](testhost::Answers& a) { a.OpenEvObj = [](Handle, std::uint32_t) { return HandleOf(0x3000); }; }},
        {"xwf.OpenEvObj(4096, 1)", {"XWF_OpenEvObj(4096, 1)"}, "0"},
        {"xwf.OpenEvObj(0)", {}, "0"},
        {"xwf.OpenEvObj(4096, '1')", {}, "TypeError"},
        {"xwf.CloseEvObj(4096)", {"XWF_CloseEvObj(4096)"}, "0"},
        {"xwf.CloseEvObj(0)", {}, "0"},
        {"xwf.CloseEvObj(-4096)", {}, "SystemError"},
        {"xwf.GetEvObj(3)",
         {"XWF_GetEvObj(3)"},
         "4096",
         [](testhost::Answers& a) { a.GetEvObj = [](std::uint32_t) { return HandleOf(0x1000); }; }},
        {"xwf.GetEvObj(-1)", {"XWF_GetEvObj(4294967295)"}, "0"},
        {"xwf.GetEvObj(2**32)", {}, "OverflowError"},
        {"xwf.GetEvObjProp(4096, 6)",
         {"XWF_GetEvObjProp(4096, 6, ptr)"},
         "(8, 'image.dd')",
         evidenceProp(8, u"image.dd")},
        {"xwf.GetEvObjProp(4096, 9)",
         {"XWF_GetEvObjProp(4096, 9, ptr)"},
         "(8589934592, '')",
         evidenceProp(std::int64_t{1} << 33, u"")},
        {"xwf.GetEvObjProp(4096, 13)", {"XWF_GetEvObjProp(4096, 13, ptr)"}, "(-1, '')", evidenceProp(-1, u"")},
        {"len(xwf.GetEvObjProp(4096, 7)[1])",
         {"XWF_GetEvObjProp(4096, 7, ptr)"},
         "32768",
         [](testhost::Answers& a) {
             a.GetEvObjProp = [](Handle, std::uint32_t, void* buffer) {
                 std::fill_n(static_cast<char16_t*>(buffer), 32768, u'e');
                 return std::int64_t{32768};
             };
         }},
        {"xwf.GetEvObjProp(0, 6)", {}, "(-1, '')", evidenceProp(8, u"image.dd")},
        {"xwf.GetEvObjProp(4096)", {}, "TypeError: GetEvObjProp expected 2 arguments, got 1"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

}  // namespace
}  // namespace xwftest
