// The hex view's block, the snapshot in use, report-table labels by ID and
// the search terms' flags and names: the host calls each makes, what comes
// back, and what is refused without a host call.
#include <gtest/gtest.h>

#include <string>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

const char16_t kLabel[] = u"Beweismittel \u00e4";

void Labels(testhost::Answers& a) {
    a.GetReportTableInfo = [](void*, std::int32_t id, std::int32_t* optional) -> void* {
        if (id == -1) {
            *optional = 3;
            return nullptr;
        }
        if (id != 1) return nullptr;
        *optional = 0x11;
        return const_cast<char16_t*>(kLabel);
    };
}

TEST(XwfLabelsAndBlock, CallsAndAnswers) {
    const std::vector<HostCase> cases = {
        {"xwf.SetBlock(4096, 512, 1024)", {"XWF_SetBlock(4096, 512, 1024)"}, "True",
         [](testhost::Answers& a) { a.SetBlock = [](void*, std::int64_t, std::int64_t) { return 1; }; }},
        {"xwf.SetBlock(4096, 0, -1)", {"XWF_SetBlock(4096, 0, -1)"}, "False"},
        // The host's value, whatever it means.
        {"xwf.SelectVolumeSnapshot(4096)", {"XWF_SelectVolumeSnapshot(4096)"}, "-7",
         [](testhost::Answers& a) { a.SelectVolumeSnapshot = [](void*) { return -7; }; }},
        // The reserved pointer null, the optional value 0 on entry.
        {"xwf.GetReportTableInfo(1)", {"XWF_GetReportTableInfo(null, 1, 0)"}, "('Beweismittel ä', 17)", Labels},
        {"xwf.GetReportTableInfo(-1)", {"XWF_GetReportTableInfo(null, -1, 0)"}, "(None, 3)", Labels},
        {"xwf.GetReportTableInfo(2)", {"XWF_GetReportTableInfo(null, 2, 0)"}, "(None, 0)", Labels},
        {"xwf.ManageSearchTerm(3, 1)", {"XWF_ManageSearchTerm(3, 1, null)"}, "4294967295",
         [](testhost::Answers& a) { a.ManageSearchTerm = [](std::int32_t, std::int32_t, void*) { return 0xFFFFFFFFu; }; }},
        {"xwf.ManageSearchTerm(3, 1, None)", {"XWF_ManageSearchTerm(3, 1, null)"}, "0"},
        {"xwf.ManageSearchTerm(3, 2, 'neuer Name')", {"XWF_ManageSearchTerm(3, 2, \"neuer Name\")"}, "True",
         [](testhost::Answers& a) { a.ManageSearchTerm = [](std::int32_t, std::int32_t, void*) { return 1u; }; }},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfLabelsAndBlock, RefusalsCallNoHost) {
    const std::vector<Refusal> cases = {
        {"xwf.SetBlock(0, 0, 1)", "ValueError: SetBlock: hVolume 0 is no volume"},
        {"xwf.SetBlock(-1, 0, 1)", "SystemError"},
        {"xwf.SelectVolumeSnapshot(0)", "ValueError: SelectVolumeSnapshot: hVolume 0 is no volume"},
        {"xwf.GetReportTableInfo(-2)", "ValueError: GetReportTableInfo: reportTableID"},
        // Deleting terms and setting flags are not offered.
        {"xwf.ManageSearchTerm(3, 0)", "ValueError: ManageSearchTerm: only property 1"},
        {"xwf.ManageSearchTerm(-1, 0)", "ValueError: ManageSearchTerm: only property 1"},
        {"xwf.ManageSearchTerm(3, 1, 0x40)", "ValueError: ManageSearchTerm: only property 1"},
        {"xwf.ManageSearchTerm(3, 2)", "ValueError: ManageSearchTerm: only property 1"},
        {"xwf.ManageSearchTerm(-1, 1)", "ValueError: ManageSearchTerm: searchTermID must be a term's ID"},
        {"xwf.ManageSearchTerm(3, 2, 5)", "TypeError"},
        {"xwf.ManageSearchTerm(3)", "TypeError"},
    };
    CheckRefusedWithoutHostCall(cases);
}

}  // namespace
}  // namespace xwftest
