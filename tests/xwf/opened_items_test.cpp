// Items opened for reading: OpenItem's flags and handles, Close's refusals,
// the handles Quillon closes itself, GetSize, and GetItemText against honest
// and hostile hosts, and a host that lacks the optional functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/host_version.h"
#include "host/opened_items.h"
#include "host/optional_host_functions.h"
#include "tests/xwf/script.h"

namespace xwftest {
namespace {

using host::Handle;

// The number is never dereferenced; it only has to come back unchanged. Scripts see a handle as a
// decimal integer, so 0x3000 shows up as 12288 in results and in recorded calls.
Handle HandleOf(std::uintptr_t value) { return reinterpret_cast<Handle>(value); }

// The upper 16 bits hold the version times one hundred: 2140 is reported as 21.4 in the error
// texts below.
constexpr std::uint32_t kVersion214 = 2140u << 16;
constexpr std::uint32_t kVersion218 = 2180u << 16;

// The host opens every item as 0x3000 (12288).
void OpensAs3000(testhost::Answers& a) {
    // The arguments are ignored, so a wrong item or flag cannot show in the result. It shows in
    // the recorded call, which the tests compare as well.
    a.OpenItem = [](Handle, std::int32_t, std::uint32_t) { return HandleOf(0x3000); };
}

// A host whose open text is `text` and whose size of it is `size`; each
// read hands at most `readLimit` bytes and claims `claim` when not 0.
std::function<void(testhost::Answers&)> TextHost(std::string text, std::int64_t size,
                                                 std::uint32_t readLimit = UINT32_MAX, std::uint32_t claim = 0) {
    // Captured by value, because the returned function runs after the parameters of TextHost are
    // gone. The inner lambdas take copies of their own for the same reason.
    return [=](testhost::Answers& a) {
        OpensAs3000(a);
        // The size is independent of the text's real length, which lets a case play a host that
        // gives a negative, too large or huge size.
        a.GetSize = [=](Handle, void*) { return size; };
        a.Read = [=](Handle, std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) -> std::uint32_t {
            // Past the end nothing is written. The check also keeps the subtraction below from
            // wrapping around when the offset lies beyond the text.
            if (offset >= static_cast<std::int64_t>(text.size())) return 0;
            // The smallest of three limits wins: what was asked for, what one read may hand over,
            // and what is left. For "abcdefgh" with a limit of 3, a request for 8 bytes gets
            // min(8, 3, 8) = 3.
            const std::uint32_t got = std::min<std::uint32_t>(
                {count, readLimit, static_cast<std::uint32_t>(text.size() - static_cast<std::size_t>(offset))});
            std::copy_n(text.data() + offset, got, buffer);
            // A claim changes the returned count alone, not the bytes written, so the caller sees
            // a number that does not match its buffer.
            return claim != 0 ? claim : got;
        };
    };
}

// Gives the recorded calls in order as text. It does not clear the record, so a test resets first
// when it wants the calls of one step alone.
std::vector<std::string> DescribedCalls() {
    std::vector<std::string> calls;
    for (const testhost::HostCall& call : testhost::Calls()) calls.push_back(call.Describe());
    return calls;
}

// The opened items, the recorded version and the optional function table are global to the
// process. Both SetUp and TearDown put them into a known state, so that a test which changes the
// version or removes a function does not affect the next one.
class XwfOpenedItems : public ::testing::Test {
protected:
    void SetUp() override {
        host::DiscardOpenedItems();
        // 21.4 is below the 21.8 that flag 0x8000 needs, so that flag is refused unless a test
        // records a newer version itself.
        host::RecordHostVersion(kVersion214);
        host::ObtainOptionalFunctionPointers();
        // Comes last, so that no call made by the steps above could count as one of the test's
        // own.
        testhost::Reset();
    }
    void TearDown() override {
        host::DiscardOpenedItems();
        // 0 stands for a version not known yet, the state before the host has announced itself.
        host::RecordHostVersion(0);
        host::ObtainOptionalFunctionPointers();
        testhost::Reset();
    }
    // Runs statements that must not raise and returns the host calls they made.
    std::vector<std::string> RunCalls(Script& script, const std::string& statements) {
        // Reset drops the programmed answers along with the recorded calls, so the answer for
        // OpenItem has to be set after it, not before.
        testhost::Reset();
        OpensAs3000(testhost::answers());
        const Outcome outcome = script.Run(statements);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_FALSE(outcome.failed) << statements << ": " << outcome.text;
        return DescribedCalls();
    }
};

TEST_F(XwfOpenedItems, OpenItemPassesAllowedFlagsAndGivesTheHandle) {
    // A case holds the expression, the host calls it must make, the expected result and, where
    // needed, the host's answers. An error may be given by its beginning alone. A refusal names
    // just the offending bits: 0x0100 | 0x0001 reports 0x100. For -1 the report is 0xFFFF6164,
    // which is all 32 bits without 0x1E9B and without 0x8000; the latter is a known flag with a
    // version check of its own.
    const std::vector<HostCase> cases = {
        {"xwf.OpenItem(4096, 7)", {"XWF_OpenItem(4096, 7, 0)"}, "12288", OpensAs3000},
        {"xwf.OpenItem(4096, 7, 0x0401)", {"XWF_OpenItem(4096, 7, 1025)"}, "12288", OpensAs3000},
        // Every allowed bit at once.
        {"xwf.OpenItem(4096, 7, 0x1E9B)", {"XWF_OpenItem(4096, 7, 7835)"}, "12288", OpensAs3000},
        {"xwf.OpenItem(4096, 0, 0x0800)", {"XWF_OpenItem(4096, 0, 2048)"}, "12288", OpensAs3000},
        // A host that cannot open the item.
        {"xwf.OpenItem(4096, 7, 0x0400)", {"XWF_OpenItem(4096, 7, 1024)"}, "0"},
        // A handle beyond 32 bits comes back whole.
        {"xwf.OpenItem(4096, 7)",
         {"XWF_OpenItem(4096, 7, 0)"},
         "81985529216486895",
         [](testhost::Answers& a) {
             // Cut to 32 bits this would be 0x89ABCDEF, or 2309737967, so the expected number
             // proves that the full width survives both directions of the conversion.
             a.OpenItem = [](Handle, std::int32_t, std::uint32_t) { return HandleOf(0x0123456789ABCDEF); };
         }},
        // Refused before the host is called.
        {"xwf.OpenItem(4096, 7, 0x0004)", {}, "ValueError: OpenItem: flags 0x4 are not allowed"},
        {"xwf.OpenItem(4096, 7, 0x0100 | 0x0001)", {}, "ValueError: OpenItem: flags 0x100 are not allowed"},
        {"xwf.OpenItem(4096, 7, 0x2000)", {}, "ValueError: OpenItem: flags 0x2000 are not allowed"},
        {"xwf.OpenItem(4096, 7, 0x10000)", {}, "ValueError: OpenItem: flags 0x10000 are not allowed"},
        {"xwf.OpenItem(4096, 7, -1)", {}, "ValueError: OpenItem: flags 0xFFFF6164 are not allowed"},
        {"xwf.OpenItem(4096, 7, 0x8000)",
         {},
         "ValueError: OpenItem: flag 0x8000 needs X-Ways Forensics 21.8 or later, the host is 21.4"},
        {"xwf.OpenItem(4096, 7, 2**32)", {}, "OverflowError"},
        {"xwf.OpenItem(4096, 7, '1')", {}, "TypeError"},
        {"xwf.OpenItem(4096, -1)", {}, "SystemError"},
        {"xwf.OpenItem(-4096, 7)", {}, "SystemError"},
        {"xwf.OpenItem(4096)", {}, "TypeError: OpenItem expected at least 2 arguments, got 1"},
        {"xwf.OpenItem(4096, 7, 0, 0)", {}, "TypeError: OpenItem expected at most 3 arguments, got 4"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST_F(XwfOpenedItems, EmbeddingChildObjectsNeedsVersion218) {
    // 21.9 shows that 21.8 is a lower bound and not an exact match. In the 21.7 case the low 16
    // bits are set to 0x0900, which must neither lift the version over the bound nor appear in the
    // message.
    const std::vector<std::pair<std::uint32_t, HostCase>> cases = {
        {kVersion218, {"xwf.OpenItem(4096, 7, 0x8000)", {"XWF_OpenItem(4096, 7, 32768)"}, "12288", OpensAs3000}},
        {2190u << 16, {"xwf.OpenItem(4096, 7, 0x8401)", {"XWF_OpenItem(4096, 7, 33793)"}, "12288", OpensAs3000}},
        {(2170u << 16) | 0x0900,
         {"xwf.OpenItem(4096, 7, 0x8000)",
          {},
          "ValueError: OpenItem: flag 0x8000 needs X-Ways Forensics 21.8 or later, the host is 21.7"}},
        // No XT_Init yet: the version is unknown, so the flag is refused.
        {0, {"xwf.OpenItem(4096, 7, 0x8000)", {}, "ValueError: OpenItem: flag 0x8000 needs"}},
    };
    for (const auto& [version, testCase] : cases) {
        // Replaces the 21.4 from SetUp; the version has to be in place before the expression runs,
        // because OpenItem checks it at the call.
        host::RecordHostVersion(version);
        Check(testCase);
    }
}

TEST_F(XwfOpenedItems, CloseClosesEachOpenedHandleOnceAndRefusesAllOthers) {
    // One Script serves the whole test, so the variable h set by the first statement is still
    // there for the later ones.
    Script script;
    EXPECT_EQ(RunCalls(script, "h = xwf.OpenItem(4096, 7)"), std::vector<std::string>{"XWF_OpenItem(4096, 7, 0)"});
    EXPECT_EQ(RunCalls(script, "assert xwf.Close(h) == 0"), std::vector<std::string>{"XWF_Close(12288)"});
    // Closed already; never opened (the host's own item and volume handles); 0.
    for (const char* refused : {"xwf.Close(h)", "xwf.Close(20480)", "xwf.Close(4096)", "xwf.Close(0)",
                                "xwf.Close(-12288)"}) {
        SCOPED_TRACE(refused);
        // With the record emptied before each attempt, the empty list below proves that this very
        // refusal did not reach the host.
        testhost::Reset();
        const Outcome outcome = script.Evaluate(refused);
        EXPECT_TRUE(outcome.failed);
        // rfind with start position 0 can match at the beginning only, so this tests for a prefix.
        EXPECT_EQ(outcome.text.rfind("ValueError: Close: ", 0), 0u) << outcome.text;
        EXPECT_EQ(DescribedCalls(), std::vector<std::string>{});
    }
    // A handle that was closed gets the same message as one that was never opened.
    const Outcome message = script.Evaluate("xwf.Close(12288)");
    EXPECT_EQ(message.text, "ValueError: Close: 12288 is no handle that OpenItem opened and that is still open");
    // A failed open gives nothing to close.
    testhost::Reset();
    // The reset above removed the answer for OpenItem, so the host now gives 0. That is a plain
    // result and not an exception, and it must not be remembered as an open handle.
    EXPECT_EQ(script.Evaluate("xwf.OpenItem(4096, 8)").text, "0");
    EXPECT_TRUE(script.Evaluate("xwf.Close(0)").failed);
    EXPECT_EQ(script.Evaluate("xwf.Close()").text, "TypeError: Close expected 1 argument, got 0");
}

TEST_F(XwfOpenedItems, HandlesLeftOpenAreClosedOnceWhenTheOperationEnds) {
    Script script;
    testhost::Reset();
    int next = 0;
    // Distinct handles, 12288, 12304 and 12320, make it visible which ones get closed. The lambda
    // refers to the local counter, so it must not be called after this test; the next Reset drops
    // it.
    testhost::answers().OpenItem = [&next](Handle, std::int32_t, std::uint32_t) {
        return HandleOf(0x3000 + 0x10 * static_cast<std::uintptr_t>(next++));
    };
    ASSERT_FALSE(script.Run("a = xwf.OpenItem(4096, 1)\n"
                            "b = xwf.OpenItem(4096, 2)\n"
                            "c = xwf.OpenItem(4096, 3)\n"
                            "xwf.Close(b)\n")
                     .failed);
    // Forgets the three opens and the script's own Close(b), leaving just the calls of
    // CloseOpenedItems to compare.
    testhost::Reset();
    host::CloseOpenedItems();
    // Handles a and c, in the order they were opened. 12304 is absent because the script closed b
    // itself, and closing a handle twice must not happen.
    EXPECT_EQ(DescribedCalls(), (std::vector<std::string>{"XWF_Close(12288)", "XWF_Close(12320)"}));
    testhost::Reset();
    // The first run emptied the list of opened items, so a second one has nothing to close.
    host::CloseOpenedItems();
    EXPECT_EQ(DescribedCalls(), std::vector<std::string>{});
    // Closed for the script too: a Close of its own now is refused.
    EXPECT_TRUE(script.Evaluate("xwf.Close(a)").failed);
    EXPECT_EQ(DescribedCalls(), std::vector<std::string>{});
}

TEST_F(XwfOpenedItems, ReadSizeAndPropertiesTakeAnOpenedHandle) {
    Script script;
    // The results are dropped; what counts is that the handle reaches each host function
    // unchanged. The logical size, physical size and path go through XWF_GetProp with the numbers
    // 1, 0 and 8.
    EXPECT_EQ(RunCalls(script, "h = xwf.OpenItem(4096, 7, 0x0001)\n"
                               "xwf.Read(h, 10, 4)\n"
                               "xwf.GetSize(h)\n"
                               "xwf.GetSize(h, 1)\n"
                               "xwf.GetLogicalSize(h)\n"
                               "xwf.GetPhysicalSize(h)\n"
                               "xwf.GetFilePath(h)\n"
                               "xwf.Close(h)\n"),
              (std::vector<std::string>{"XWF_OpenItem(4096, 7, 1)", "XWF_Read(12288, 10, ptr, 4)",
                                        "XWF_GetSize(12288, 0)", "XWF_GetSize(12288, 1)",
                                        "XWF_GetProp(12288, 1, null)", "XWF_GetProp(12288, 0, null)",
                                        "XWF_GetProp(12288, 8, null)", "XWF_Close(12288)"}));
}

TEST_F(XwfOpenedItems, GetSizeAsksForOneOfThreeSizes) {
    const auto sized = [](testhost::Answers& a) {
        // The host takes the choice as a small number in a pointer parameter. Adding it to 1000
        // makes the result tell which value arrived: 2 gives 1002.
        a.GetSize = [](Handle, void* which) { return std::int64_t{1000} + reinterpret_cast<std::intptr_t>(which); };
    };
    // A size of -1 is passed on to the script as it is, whereas GetItemText turns the same answer
    // into an OSError.
    const std::vector<HostCase> cases = {
        {"xwf.GetSize(12288)", {"XWF_GetSize(12288, 0)"}, "1000", sized},
        {"xwf.GetSize(12288, 0)", {"XWF_GetSize(12288, 0)"}, "1000", sized},
        {"xwf.GetSize(12288, 1)", {"XWF_GetSize(12288, 1)"}, "1001", sized},
        {"xwf.GetSize(12288, 2)", {"XWF_GetSize(12288, 2)"}, "1002", sized},
        {"xwf.GetSize(12288, 1)",
         {"XWF_GetSize(12288, 1)"},
         "-1",
         [](testhost::Answers& a) { a.GetSize = [](Handle, void*) { return std::int64_t{-1}; }; }},
        {"xwf.GetSize(12288, 3)", {}, "ValueError: GetSize: which must be 0, 1 or 2, not 3"},
        {"xwf.GetSize(12288, -1)", {}, "ValueError"},
        {"xwf.GetSize(-1)", {}, "SystemError"},
        {"xwf.GetSize()", {}, "TypeError: GetSize expected at least 1 argument, got 0"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST_F(XwfOpenedItems, GetItemTextReadsTheWholeTextAndClosesTheItem) {
    // Fills exactly one piece of 1048576 bytes. The case that uses it appends "end", so a second
    // read of 3 bytes at offset 1048576 is needed.
    const std::string twoPieces(std::size_t{1} << 20, 'a');
    // GetItemText adds 0x0400 to the given flags: none become 1024, and 0x1003 becomes 0x1403 =
    // 5123. It then asks for size 1, reads, and closes. Sizes count bytes and not characters, so
    // the five letters with an accented e take 6. A size of 0 skips the read but not the close,
    // while a failed open gives None and has nothing to close.
    const std::vector<HostCase> cases = {
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 6)", "XWF_Close(12288)"},
         "'h\xC3\xA9llo'",
         TextHost("h\xC3\xA9llo", 6)},
        // The leading byte-order mark is dropped, a later one kept.
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 11)", "XWF_Close(12288)"},
         "'\\ufeffhi\xE2\x82\xAC'",
         TextHost("\xEF\xBB\xBF\xEF\xBB\xBFhi\xE2\x82\xAC", 11)},
        {"xwf.GetItemText(4096, 7, 0x1003)",
         {"XWF_OpenItem(4096, 7, 5123)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 6)", "XWF_Close(12288)"},
         "'abc'",
         TextHost("\xEF\xBB\xBF" "abc", 3 + 3)},
        // Nothing to read.
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Close(12288)"},
         "''",
         TextHost("", 0)},
        // A file without text cannot be opened as text.
        {"xwf.GetItemText(4096, 7)", {"XWF_OpenItem(4096, 7, 1024)"}, "None"},
        // A text longer than one piece is read piece by piece.
        {"len(xwf.GetItemText(4096, 7))",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 1048576)",
          "XWF_Read(12288, 1048576, ptr, 3)", "XWF_Close(12288)"},
         "1048579",
         TextHost(twoPieces + "end", (1 << 20) + 3)},
        // A host that claims more than it was asked for wrote at most that.
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 2)", "XWF_Close(12288)"},
         "'ok'",
         TextHost("ok", 2, UINT32_MAX, UINT32_MAX)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST_F(XwfOpenedItems, GetItemTextNeverHandsOnAWrongText) {
    // Once the item is open, each failure still ends with XWF_Close. A short read is final: 3 of 8
    // bytes raise at once, with no second read at offset 3. The request is capped at one piece, so
    // a claimed size of 2 to the power of 62 asks for 1048576 bytes first.
    const std::vector<HostCase> cases = {
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Close(12288)"},
         "OSError: GetItemText: the host gave the size -1 for the text of item 7",
         TextHost("text", -1)},
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 10)", "XWF_Close(12288)"},
         "OSError: GetItemText: the host read 4 of the 10 bytes of the text of item 7",
         TextHost("text", 10)},
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 8)", "XWF_Close(12288)"},
         "OSError: GetItemText: the host read 3 of the 8 bytes",
         TextHost("abcdefgh", 8, 3)},
        // A huge size costs no memory: the first piece comes back short.
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 1048576)",
          "XWF_Close(12288)"},
         "OSError: GetItemText: the host read 4 of the 4611686018427387904 bytes",
         TextHost("text", std::int64_t{1} << 62)},
        {"xwf.GetItemText(4096, 7)",
         {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 4)", "XWF_Close(12288)"},
         "UnicodeDecodeError: 'utf-8' codec can't decode byte 0xff in position 2",
         TextHost("ab\xFF\xFE", 4)},
        // Refused before the host is called: other conversions, unknown bits.
        {"xwf.GetItemText(4096, 7, 0x0800)", {}, "ValueError: GetItemText: flags 0x800 are not allowed"},
        {"xwf.GetItemText(4096, 7, 0x0200)", {}, "ValueError: GetItemText: flags 0x200 are not allowed"},
        {"xwf.GetItemText(4096, 7, 0x0004)", {}, "ValueError: GetItemText: flags 0x4 are not allowed"},
        {"xwf.GetItemText(4096, 7, 0x8000)", {}, "ValueError: GetItemText: flag 0x8000 needs"},
        {"xwf.GetItemText(4096, -7)", {}, "SystemError"},
        {"xwf.GetItemText(4096)", {}, "TypeError: GetItemText expected at least 2 arguments, got 1"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST_F(XwfOpenedItems, GetItemTextLeavesNoHandleOpen) {
    Check({"xwf.GetItemText(4096, 7)",
           {"XWF_OpenItem(4096, 7, 1024)", "XWF_GetSize(12288, 1)", "XWF_Read(12288, 0, ptr, 2)", "XWF_Close(12288)"},
           "'ok'",
           TextHost("ok", 2)});
    testhost::Reset();
    // Would close any handle that GetItemText had left on the list of opened items, so an empty
    // record means that none was left.
    host::CloseOpenedItems();
    EXPECT_EQ(DescribedCalls(), std::vector<std::string>{});
    // The script never received this handle, and it may not close it by guessing its number
    // either.
    EXPECT_TRUE(Evaluate("xwf.Close(12288)").failed);
}

TEST_F(XwfOpenedItems, AHostWithoutTheFunctionsRaisesNamingThem) {
    const std::string noOpen = "NotImplementedError: the host has no XWF_OpenItem (X-Ways Forensics 16.5 and later have it)";
    const std::string noClose = "NotImplementedError: the host has no XWF_Close (X-Ways Forensics 16.5 and later have it)";
    // A null entry in the table is how a missing optional function looks to the module.
    host::optionalFunctions.XWF_OpenItem = nullptr;
    // Close is refused with the name of XWF_OpenItem too, and not with its message about unknown
    // handles: both functions have to be there before any of the three does its work.
    for (const char* expression : {"xwf.OpenItem(4096, 7)", "xwf.GetItemText(4096, 7)", "xwf.Close(12288)"})
        Check({expression, {}, noOpen, OpensAs3000});
    // Everything else works as before.
    Check({"xwf.GetSize(4096, 1)", {"XWF_GetSize(4096, 1)"}, "0"});
    // 4096 did not come from OpenItem. Read and GetSize accept such handles of the host's own,
    // unlike Close.
    Check({"xwf.Read(4096, 0, 2)", {"XWF_Read(4096, 0, ptr, 2)"}, "bytearray(b'\\x00\\x00')"});
    // Brings XWF_OpenItem back, so that XWF_Close is the one missing function from here on.
    // OpenItem must then refuse without calling the host, since an item it opened could not be
    // closed again.
    host::ObtainOptionalFunctionPointers();
    host::optionalFunctions.XWF_Close = nullptr;
    for (const char* expression : {"xwf.OpenItem(4096, 7)", "xwf.GetItemText(4096, 7)", "xwf.Close(12288)"})
        Check({expression, {}, noClose, OpensAs3000});
}

}  // namespace
}  // namespace xwftest
