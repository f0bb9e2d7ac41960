// What a failed allocation leaves: the stand-in's heap is made to fail
// (StandIn_FailHeapAllocationsAfter), so these cases run with the stand-in only.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/text/text_test_support.h"
#include "text/vell_cp_string.h"
#include "text/vell_exception.h"

namespace {

using text_test::Bytes;
using text_test::HeapFailure;
using text_test::Snapshot;
using text_test::Text;
using text_test::Units;

// A failed allocation throws "Bad allocation" and leaves the text as it was.
struct FailureCase {
    const char* name;
    // The length picks the storage the operation starts from: 0 and 8 leave room in the inline
    // buffer, 30 fills it, and 40 needs a heap block.
    std::size_t receiverLength;
    void (*operation)(VellCPString&);
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class AllocationFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(AllocationFailure, ThrowsBadAllocationAndLeavesTheTextUnchanged) {
    // A copy reserves only the length: 30 bytes stay inline, with no room for more.
    const VellCPString made = Text(std::string(GetParam().receiverLength, 'r'));
    // An assigned text of 30 bytes already sits in a heap block with spare room, so the operation
    // must run on the copy, not on `made`.
    VellCPString text(made);
    const Snapshot before(text);
    {
        // With no allocation allowed, the first one the operation asks for fails. The inner scope
        // makes the heap work again before the final comparison.
        const HeapFailure failure(0);
        try {
            GetParam().operation(text);
            ADD_FAILURE() << "no exception";
        } catch (const VellException& exception) {
            // The message is read while the heap still fails. Its 14 bytes fit the inline buffer.
            EXPECT_EQ(Bytes(exception.Message()), "Bad allocation");
            EXPECT_EQ(exception.Message().CodePage(), 437);
            EXPECT_EQ(exception.Value(), 0u);
        }
    }
    // Snapshot also holds the capacity and the storage address, so moving the same text to another
    // block would count as a change.
    EXPECT_EQ(Snapshot(text), before);
}

// At namespace scope it can be named by a lambda without captures, the only kind that converts to
// the plain function pointer in FailureCase.
const char16_t kEAcute = u'\u00e9';

// Each row needs storage that the receiver lacks. AppendSameCodePage, for example, adds 23 bytes
// to 8, and the resulting 31 are one more than the inline buffer takes beside its terminator.
INSTANTIATE_TEST_SUITE_P(
    Operations, AllocationFailure,
    testing::Values(
        FailureCase{"Reserve", 8, [](VellCPString& text) { text.Reserve(100); }},
        FailureCase{"AssignInOtherWidth", 8,
                    [](VellCPString& text) { text.Assign(std::string(40, 'a').data(), 40, codepage::kUtf16); }},
        FailureCase{"AppendSameCodePage", 8, [](VellCPString& text) { text.Append(VellCPString("a longer text than fits")); }},
        FailureCase{"AppendOtherCodePage", 8, [](VellCPString& text) { text.Append(VellCPString(u"x", codepage::kUtf16)); }},
        FailureCase{"AppendToEmpty", 0, [](VellCPString& text) { text.Append(VellCPString(u"0123456789abcdef", codepage::kUtf16)); }},
        FailureCase{"AppendCharWhenFull", 30, [](VellCPString& text) { text.AppendChar("z"); }},
        FailureCase{"AppendUtf16Char", 8, [](VellCPString& text) { text.AppendChar(&kEAcute); }},
        FailureCase{"ConvertToUtf16", 8, [](VellCPString& text) { text.ConvertTo(codepage::kUtf16); }},
        FailureCase{"ConvertHeapTextToUtf16", 40, [](VellCPString& text) { text.ConvertTo(codepage::kUtf16); }}),
    testhost::CaseName());

TEST(VellCPStringStorage, FailedCopyOfAHeapTextThrows) {
    const VellCPString source = Text(std::string(40, 's'));
    const HeapFailure failure(0);
    EXPECT_THROW(VellCPString copy(source), VellException);
}

// Conversion between two 8-bit code pages passes through UTF-16. One allocation is granted, so the
// step from 1252 to UTF-16 succeeds and the step to UTF-8 fails. The text is then valid but
// already converted to 1200, so a caller can't count on the old code page after this exception.
TEST(VellCPStringConvert, FailureAfterTheUtf16StepLeavesTheUtf16Form) {
    VellCPString text = Text("abc", 1252);
    {
        const HeapFailure failure(1);
        EXPECT_THROW(text.ConvertTo(codepage::kUtf8), VellException);
    }
    EXPECT_EQ(text.CodePage(), 1200);
    EXPECT_EQ(Units(text), u"abc");
}

// Here the first step itself fails, so nothing has been replaced yet and the UTF-8 bytes stay in
// place.
TEST(VellCPStringConvert, FailedDecodingLeavesTheText) {
    VellCPString text = Text("\xC3\xA9", codepage::kUtf8);
    const Snapshot before(text);
    {
        const HeapFailure failure(0);
        EXPECT_THROW(text.ConvertTo(codepage::kUtf16), VellException);
    }
    EXPECT_EQ(Snapshot(text), before);
}

}  // namespace
