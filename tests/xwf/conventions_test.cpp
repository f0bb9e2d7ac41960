// The rules all functions share: integer conversions with their 32- and
// 64-bit ranges, the negative guard, and text arguments.
#include <gtest/gtest.h>

#include "host/current_script.h"
#include "platform/stand_in_host.h"
#include "tests/xwf/script.h"

namespace xwftest {
namespace {

// Pairs of values on either side of each limit show that an int that does not fit raises
// OverflowError and is not truncated: 2**32 + 1 cut to 32 bits would pass as a plain 1. Where the
// host's parameter is unsigned, the range is still the signed one, so GetVolumeName takes
// -2147483648, which the host sees as 2147483648, but refuses 2147483648 itself.
TEST(XwfConventions, IntegerConversionsKeepTheirWidths) {
    // The last two rows fix the order of conversion. With 'a' first, the TypeError wins over the
    // later 2**64; with 2**64 before 'a', the OverflowError wins.
    const std::vector<HostCase> cases = {
        // Item IDs, flags and counts are 32-bit, as long is on Windows.
        {"xwf.GetItemSize(2147483647)", {"XWF_GetItemSize(2147483647)"}, "0"},
        {"xwf.GetItemSize(2147483648)", {}, "OverflowError: Python int too large to convert to C long"},
        {"xwf.GetItemInformation(-2147483648, 0)", {"XWF_GetItemInformation(-2147483648, 0, ptr)"}, "(0, True)"},
        {"xwf.GetItemInformation(-2147483649, 0)", {}, "OverflowError"},
        {"xwf.GetItemInformation(1, 2**32 + 1)", {}, "OverflowError"},
        {"xwf.SetItemParent(1, 2**63)", {}, "OverflowError"},
        {"xwf.Read(1, 0, 2147483648)", {}, "OverflowError"},
        {"xwf.GetVolumeName(1, 2147483648)", {}, "OverflowError: Python int too large to convert to C long"},
        {"xwf.GetVolumeName(1, -2147483648)", {"XWF_GetVolumeName(1, ptr, 2147483648)"}, "''"},
        {"xwf.OutputMessage('m', 2**31)", {}, "OverflowError"},
        // Handles, sectors, offsets and sizes are 64-bit.
        {"xwf.GetItemCount(2147483648)", {"XWF_GetItemCount(2147483648)"}, "0"},
        {"xwf.GetItemCount(2**63 - 1)", {"XWF_GetItemCount(9223372036854775807)"}, "0"},
        {"xwf.GetItemCount(2**63)", {}, "OverflowError"},
        {"xwf.GetVolumeFileSystem(2**63)", {}, "OverflowError"},
        {"xwf.SetItemSize(1, 2**40)", {"XWF_SetItemSize(1, 1099511627776)"}, "0"},
        {"xwf.SetItemOfs(1, -2**63, 2**63 - 1)", {"XWF_SetItemOfs(1, -9223372036854775808, 9223372036854775807)"}, "0"},
        // Only ints convert; bool is one.
        {"xwf.GetItemSize('5')", {}, "TypeError"},
        {"xwf.GetItemSize(5.0)", {}, "TypeError"},
        {"xwf.GetItemSize(None)", {}, "TypeError"},
        {"xwf.GetItemSize(True)", {"XWF_GetItemSize(1)"}, "0"},
        {"xwf.GetItemCount('1')", {}, "TypeError"},
        {"xwf.GetVolumeFileSystem('1')", {}, "TypeError"},
        {"xwf.GetVolumeName(1, '2')", {}, "TypeError"},
        {"xwf.SetItemSize(1, 'big')", {}, "TypeError"},
        // Left to right: the first failure is the one reported.
        {"xwf.SetItemOfs('a', 2**64, 0)", {}, "TypeError"},
        {"xwf.SetItemOfs(1, 2**64, 'a')", {}, "OverflowError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// The guarded functions give up on a negative ID or handle without setting a Python exception, and
// the interpreter turns that into a SystemError. Rows such as -5 and -2**63 show that the guard
// covers more than -1.
TEST(XwfConventions, NegativeIdsAndHandlesNeverReachTheHost) {
    const char* const guarded[] = {
        "xwf.GetItemCount(-1)",
        "xwf.GetItemSize(-5)",
        "xwf.GetFileSystemInfoOffset(-1)",
        "xwf.GetItemFirstDataSector(-1)",
        "xwf.GetItemName(-1)",
        "xwf.GetItemParent(-1)",
        "xwf.GetPhysicalSize(-1)",
        "xwf.GetLogicalSize(-1)",
        "xwf.GetDataLength(-1)",
        "xwf.GetFileAttributes(-1)",
        "xwf.GetFilePath(-1)",
        "xwf.GetPureName(-1)",
        "xwf.GetParentVolume(-1)",
        "xwf.GetWindow(-1)",
        "xwf.GetBlockStart(-1)",
        "xwf.GetBlockEnd(-2**63)",
        "xwf.GetReportTableAssocs(-1)",
        "xwf.GetComment(-1)",
        "xwf.GetExtractedMetadata(-1)",
        "xwf.GetHashSetAssocs(-1)",
        "xwf.AddToReportTable(-1, 't')",
        "xwf.AddComment(-1, 'c', 1)",
        // The guard comes before the text is looked at.
        "xwf.AddToReportTable(-1, 5)",
    };
    // The function's name is cut out of the call: 4 skips the "xwf." prefix and the length is the
    // position of the bracket minus 4. For xwf.GetItemSize(-5) the bracket is at 15, which leaves
    // the 11 letters of GetItemSize.
    for (const char* call : guarded)
        Check({call,
               {},
               "SystemError: <built-in function " + std::string(call + 4, std::string(call).find('(') - 4) +
                   "> returned NULL without setting an exception"});
    // A failed conversion's own -1 reports the conversion's error instead.
    Check({"xwf.GetItemSize(2**40)", {}, "OverflowError"});
    // GetHashValue answers a negative ID with None, neither raising nor calling the host.
    Check({"xwf.GetHashValue(-1, 1)", {}, "None"});
    // Functions without the guard pass negative values on.
    Check({"xwf.GetItemInformation(-1, -2)", {"XWF_GetItemInformation(-1, -2, ptr)"}, "(0, True)"});
    Check({"xwf.SetItemParent(-1, -1)", {"XWF_SetItemParent(-1, -1)"}, "0"});
    // The script's name and the host's differ here: the call arrives as XWF_GetSectorContents. The
    // host writes nothing, so the text is empty.
    Check({"xwf.GetSectorContentsString(-1, -1)", {"XWF_GetSectorContents(-1, -1, ptr, null)"}, "''"});
    Check({"xwf.GetVolumeFileSystem(-7)", {"XWF_GetVolumeInformation(-7, ptr, null, null, null, null)"}, "0"});
}

// IDs and flags in these calls are valid, so the text argument alone causes the refusal. bytes are
// not decoded and None does not stand for an empty text.
TEST(XwfConventions, TextArgumentsMustBeStr) {
    const char* const refused[] = {
        "xwf.AddToReportTable(1, 7)", "xwf.AddToReportTable(1, b'table', 1)",
        "xwf.AddComment(1, 7)",       "xwf.AddComment(1, None, 1)",
        "xwf.CreateItem(5)",          "xwf.CreateItem(b'name', 1)",
        "xwf.ShowProgress(3)",        "xwf.SetProgressDescription(50)",
        "xwf.OutputMessage(5, 0)",    "xwf.OutputMessage(['text'], 0)",
    };
    for (const char* call : refused) Check({call, {}, "TypeError"});
}

TEST(XwfConventions, TextReachesTheHostAsUtf16UpToItsFirstNul) {
    struct Case {
        std::string expression;
        std::u16string received;
    };
    // Doubled backslashes leave the escapes to Python. U+1F600 becomes a surrogate pair: less
    // 0x10000 it is 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give
    // DE00. The last row shows that a subclass of str is accepted.
    const std::vector<Case> cases = {
        {"xwf.CreateItem('ab\\0cd')", u"ab"},
        {"xwf.CreateItem('\\0rest')", u""},
        {"xwf.CreateItem('')", u""},
        {"xwf.CreateItem('\\U0001F600')", u"\xD83D\xDE00"},
        {"xwf.AddComment(1, 'caf\\xe9 \\u20ac')", u"caf\u00E9 \u20AC"},
        {"xwf.AddToReportTable(1, '\\U00010348x')", u"\xD800\xDF48x"},
        // A lone surrogate reaches the host as the unit it is.
        {"xwf.ShowProgress('\\ud800')", u"\xD800"},
        {"xwf.SetProgressDescription(type('S', (str,), {})('sub'))", u"sub"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.expression);
        testhost::Reset();
        const Outcome outcome = Evaluate(testCase.expression);
        EXPECT_FALSE(outcome.failed) << outcome.text;
        // Comparing whole lists also checks the count: exactly one text must arrive, and an empty
        // one still counts as received.
        EXPECT_EQ(ReceivedTexts(), std::vector<std::u16string>{testCase.received});
    }
}

// The texts must be converted completely before the host is called; otherwise a failed allocation
// could leave a call already made.
TEST(XwfConventions, RunningOutOfMemoryIsAMemoryErrorAndNoHostCall) {
    // Texts longer than their inline storage need the process heap, which
    // fails from now on; Python's own memory is untouched.
    struct Case {
        // Null means that no script name is set. Only the OutputMessage row needs one, to make its
        // line too long for inline storage.
        const char16_t* scriptName;
        std::string expression;
    };
    const std::vector<Case> cases = {
        {nullptr, "xwf.CreateItem('a long item name that needs heap storage')"},
        {nullptr, "xwf.AddComment(1, 'a long comment that does not fit inline', 1)"},
        // The message fits inline; the line with the script's name does not.
        {u"a_script_with_a_long_name.py", "xwf.OutputMessage('short', 0)"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.expression);
        testhost::Reset();
        host::SetCurrentScriptName(testCase.scriptName);
        // Comes after the reset and the script name, so that only the evaluation runs with a
        // failing heap; 0 lets not even one allocation succeed.
        StandIn_FailHeapAllocationsAfter(0);
        const Outcome outcome = Evaluate(testCase.expression);
        // The heap and the script name are restored before the checks, so that neither the checks
        // nor later tests run with them.
        StandIn_FailHeapAllocationsAfter(-1);
        host::SetCurrentScriptName(nullptr);
        EXPECT_EQ(outcome.text, "MemoryError");
        EXPECT_TRUE(testhost::Calls().empty());
    }
}

}  // namespace
}  // namespace xwftest
