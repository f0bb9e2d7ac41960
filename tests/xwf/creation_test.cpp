// Item creation and modification.
#include <gtest/gtest.h>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

// Negative IDs, parents, sizes and offsets pass through here without the guard that other
// functions have, and the host's own -1 from CreateItem comes back as an ordinary int, not as an
// exception. CreateItem's flags are converted as a signed 32-bit int and handed over unsigned: -1
// arrives as 4294967295, while 2**31 is refused.
TEST(XwfCreation, ValuesReachTheHostUnchanged) {
    // Rows without an answer expect 0 from the host. SetItemOfs must get all three arguments; two
    // raise a TypeError and nothing is called.
    const std::vector<HostCase> cases = {
        {"xwf.CreateItem('carved.jpg')",
         {"XWF_CreateItem(\"carved.jpg\", 0)"},
         "-1",
         [](testhost::Answers& a) { a.CreateItem = [](const char16_t*, std::uint32_t) { return -1; }; }},
        {"xwf.CreateItem('dir', 3)",
         {"XWF_CreateItem(\"dir\", 3)"},
         "42",
         [](testhost::Answers& a) { a.CreateItem = [](const char16_t*, std::uint32_t) { return 42; }; }},
        {"xwf.CreateItem('dir', -1)", {"XWF_CreateItem(\"dir\", 4294967295)"}, "0"},
        // Unlike the annotations' optional values, CreateItem's flags must be an int.
        {"xwf.CreateItem('x', '1')", {}, "TypeError"},
        {"xwf.CreateItem('x', 2**31)", {}, "OverflowError"},
        {"xwf.CreateItem(5)", {}, "TypeError"},
        {"xwf.SetItemSize(17, -1)", {"XWF_SetItemSize(17, -1)"}, "0"},
        {"xwf.SetItemSize(-17, 2**40)", {"XWF_SetItemSize(-17, 1099511627776)"}, "0"},
        {"xwf.SetItemSize(2147483648, 1)", {}, "OverflowError"},
        {"xwf.SetItemSize(17, 'big')", {}, "TypeError"},
        {"xwf.SetItemParent(-1, 5)", {"XWF_SetItemParent(-1, 5)"}, "0"},
        {"xwf.SetItemOfs(17, 512, -1)", {"XWF_SetItemOfs(17, 512, -1)"}, "0"},
        {"xwf.SetItemOfs(17, 512)", {}, "TypeError: XWF_SetItemOfs_Wrapper expected 3 arguments, got 2"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

}  // namespace
}  // namespace xwftest
