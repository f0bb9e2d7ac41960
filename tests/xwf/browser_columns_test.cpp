// The directory browser's column titles and cell texts: the host calls, the
// buffers the host is given, what comes back for its answers, hostile ones
// included, and what is refused without a host call.
#include <gtest/gtest.h>

#include <string>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

// The units the host may write a title into, and a cell text into (its
// length argument), as Quillon gives them.
constexpr std::size_t kTitleUnits = 512;
constexpr std::uint32_t kCellUnits = 32767;

void Titles(testhost::Answers& a) {
    a.GetColumnTitle = [](std::uint16_t window, std::uint16_t column, char16_t* buffer) -> std::int32_t {
        if (column != 4) {
            // A host may leave garbage behind a FALSE.
            WriteHostText(buffer, u"garbage");
            return 0;
        }
        WriteHostText(buffer, window == 65535 ? u"Name" : u"Name \u00e4");
        return 1;
    };
}

TEST(XwfBrowserColumns, TitleCallsAndAnswers) {
    const std::vector<HostCase> cases = {
        {"xwf.GetColumnTitle(0, 4)", {"XWF_GetColumnTitle(0, 4, ptr)"}, "'Name ä'", Titles},
        {"xwf.GetColumnTitle(65535, 4)", {"XWF_GetColumnTitle(65535, 4, ptr)"}, "'Name'", Titles},
        {"xwf.GetColumnTitle(1, 9)", {"XWF_GetColumnTitle(1, 9, ptr)"}, "None", Titles},
        // A title that fills the whole buffer without its NUL ends there.
        {"len(xwf.GetColumnTitle(1, 4))",
         {"XWF_GetColumnTitle(1, 4, ptr)"},
         std::to_string(kTitleUnits),
         [](testhost::Answers& a) {
             a.GetColumnTitle = [](std::uint16_t, std::uint16_t, char16_t* buffer) {
                 std::fill_n(buffer, kTitleUnits, u'T');
                 return 1;
             };
         }},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfBrowserColumns, CellCallsAndAnswers) {
    const auto cell = [](std::int32_t result, std::u16string text) {
        return [result, text](testhost::Answers& a) {
            a.GetCellText = [result, text](std::int32_t, void*, std::uint32_t, std::uint16_t, char16_t* buffer,
                                           std::uint32_t) {
                WriteHostText(buffer, text);
                return result;
            };
        };
    };
    const std::string call = "XWF_GetCellText(17, null, 0, 8, ptr, " + std::to_string(kCellUnits) + ")";
    const std::vector<HostCase> cases = {
        // The pointer and flags without a documented meaning: null and 0;
        // one unit of the buffer is kept back for a NUL.
        {"xwf.GetCellText(17, 8)", {call}, "'JPEG \u00e4'", cell(6, u"JPEG \u00e4")},
        {"xwf.GetCellText(17, 8)", {call}, "''", cell(0, u"")},
        // Any negative answer is an error, whatever the buffer holds.
        {"xwf.GetCellText(17, 8)", {call}, "None", cell(-1, u"stale")},
        {"xwf.GetCellText(17, 8)", {call}, "None", cell(-2, u"stale")},
        {"xwf.GetCellText(17, 8)", {call}, "None", cell(-3, u"stale")},
        // A host that fills all it was given, without a NUL: the text ends
        // at the given length.
        {"len(xwf.GetCellText(17, 8))",
         {call},
         std::to_string(kCellUnits),
         [](testhost::Answers& a) {
             a.GetCellText = [](std::int32_t, void*, std::uint32_t, std::uint16_t, char16_t* buffer,
                                std::uint32_t units) {
                 std::fill_n(buffer, units, u'x');
                 return static_cast<std::int32_t>(units);
             };
         }},
        {"xwf.GetCellText(0, 65535)", {"XWF_GetCellText(0, null, 0, 65535, ptr, 32767)"}, "None"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfBrowserColumns, RefusalsCallNoHost) {
    CheckRefusedWithoutHostCall({
        {"xwf.GetColumnTitle(-1, 4)", "ValueError: GetColumnTitle: windowNumber must lie in 0 to 65535, not -1"},
        {"xwf.GetColumnTitle(65536, 4)", "ValueError: GetColumnTitle: windowNumber"},
        {"xwf.GetColumnTitle(0, 65536)", "ValueError: GetColumnTitle: columnIndex"},
        {"xwf.GetColumnTitle(0)", "TypeError"},
        {"xwf.GetColumnTitle('0', 4)", "TypeError"},
        {"xwf.GetCellText(17, -1)", "ValueError: GetCellText: columnIndex must lie in 0 to 65535, not -1"},
        {"xwf.GetCellText(17, 70000)", "ValueError: GetCellText: columnIndex"},
        {"xwf.GetCellText(-1, 4)", "SystemError"},
        {"xwf.GetCellText(17)", "TypeError"},
    });
}

}  // namespace
}  // namespace xwftest
