// The hex view's block, the snapshot in use, report-table labels by ID, an
// evidence object's label associations and the search terms' flags and names: the host calls each makes, what comes
// back, and what is refused without a host call.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

// The host's list: label IDs (WORD) and item IDs (LONG) back to back, in a
// block of exactly their size, so that a read past it is caught.
std::unique_ptr<unsigned char[]> hostList;

void* AssociationList(const std::vector<std::pair<std::uint16_t, std::int32_t>>& entries) {
    hostList = std::make_unique<unsigned char[]>(entries.size() * 6);
    unsigned char* at = hostList.get();
    for (const auto& [label, item] : entries) {
        std::memcpy(at, &label, 2);
        std::memcpy(at + 2, &item, 4);
        at += 6;
    }
    return hostList.get();
}

std::function<void(testhost::Answers&)> Associations(std::int32_t count, bool withList = true) {
    return [count, withList](testhost::Answers& a) {
        a.GetEvObjReportTableAssocs = [count, withList](void*, std::int32_t, std::int32_t* value) -> void* {
            *value = count;
            if (!withList) return nullptr;
            return AssociationList({{0, 17}, {2, -5}, {65535, 2147483647}});
        };
    };
}

TEST(XwfLabelsAndBlock, AssociationCallsAndAnswers) {
    const std::vector<HostCase> cases = {
        // The count is 0 on entry.
        {"xwf.GetEvObjReportTableAssocs(8192)", {"XWF_GetEvObjReportTableAssocs(8192, 0, 0)"},
         "[(0, 17), (2, -5), (65535, 2147483647)]", Associations(3)},
        {"xwf.GetEvObjReportTableAssocs(8192, 1)", {"XWF_GetEvObjReportTableAssocs(8192, 1, 0)"},
         "[(0, 17)]", Associations(1)},
        // No list, or a count of none, is no association.
        {"xwf.GetEvObjReportTableAssocs(8192)", {"XWF_GetEvObjReportTableAssocs(8192, 0, 0)"}, "[]",
         Associations(5, false)},
        {"xwf.GetEvObjReportTableAssocs(8192)", {"XWF_GetEvObjReportTableAssocs(8192, 0, 0)"}, "[]",
         Associations(-3)},
        {"xwf.GetEvObjReportTableAssocs(8192)", {"XWF_GetEvObjReportTableAssocs(8192, 0, 0)"}, "[]"},
        // A count no case reaches is not read.
        {"xwf.GetEvObjReportTableAssocs(8192)", {"XWF_GetEvObjReportTableAssocs(8192, 0, 0)"},
         "RuntimeError: GetEvObjReportTableAssocs: the host gave 2147483647 associations",
         Associations(2147483647)},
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
        {"xwf.GetEvObjReportTableAssocs(0)", "ValueError: GetEvObjReportTableAssocs: hEvidence 0 is no evidence"},
        {"xwf.GetEvObjReportTableAssocs(8192, 2)", "ValueError: GetEvObjReportTableAssocs: the only flag is 0x01"},
        {"xwf.GetEvObjReportTableAssocs(8192, -1)", "ValueError: GetEvObjReportTableAssocs: the only flag"},
        {"xwf.GetEvObjReportTableAssocs(-1)", "SystemError"},
    };
    CheckRefusedWithoutHostCall(cases);
}

}  // namespace
}  // namespace xwftest
