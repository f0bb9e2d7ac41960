// Item inspection functions: host arguments and the signed, unsigned and
// truncating conversions of the answers.
#include <gtest/gtest.h>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

using host::Handle;

// XWF_GetProp answering `value` for every property.
std::function<void(testhost::Answers&)> PropAnswers(std::int64_t value) {
    // The handle and the property number are ignored, so a wrong number would still get this
    // value. The expected call in each row is what catches it.
    return [value](testhost::Answers& a) { a.GetProp = [value](Handle, std::uint32_t, void*) { return value; }; };
}

// Captures the pointer, not the text, so the array passed in must live until the script has run.
std::function<void(testhost::Answers&)> PropText(const char16_t* text) {
    return [text](testhost::Answers& a) {
        a.GetProp = [text](Handle, std::uint32_t, void*) {
            // XWF_GetProp answers with a 64-bit integer even when it means a pointer, hence the
            // two casts. A null pointer becomes 0, which the binding has to recognise before it
            // reads any text.
            return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(text));
        };
    };
}

// One 64-bit answer means different things by property. All bits set reads as -1 for the sizes,
// 4294967295 for the attributes, 18446744073709551615 for the parent volume and 65535 for the
// window.
TEST(XwfItems, ScalarAnswersConvertWithTheirSignedness) {
    const std::int64_t allOnes = -1;
    // Bits above the kept width are dropped without an error: the attributes keep 32 bits, so
    // 0x700000020 gives 32; the window keeps 16, so 0x7FFF00030003 gives 3 and 0x10000 gives 0.
    const std::vector<HostCase> cases = {
        {"xwf.GetItemCount(7)",
         {"XWF_GetItemCount(7)"},
         "-1",
         [](testhost::Answers& a) { a.GetItemCount = [](Handle) { return 0xFFFFFFFFu; }; }},
        {"xwf.GetItemCount(7)",
         {"XWF_GetItemCount(7)"},
         "2147483647",
         [](testhost::Answers& a) { a.GetItemCount = [](Handle) { return 0x7FFFFFFFu; }; }},
        {"xwf.GetItemSize(17)",
         {"XWF_GetItemSize(17)"},
         "1099511627776",
         [](testhost::Answers& a) { a.GetItemSize = [](std::int32_t) { return std::int64_t{1} << 40; }; }},
        {"xwf.GetItemSize(17)",
         {"XWF_GetItemSize(17)"},
         "-1",
         [](testhost::Answers& a) { a.GetItemSize = [](std::int32_t) { return std::int64_t{-1}; }; }},
        {"xwf.GetItemParent(17)",
         {"XWF_GetItemParent(17)"},
         "-1",
         [](testhost::Answers& a) { a.GetItemParent = [](std::int32_t) { return -1; }; }},
        {"xwf.GetItemParent(0)",
         {"XWF_GetItemParent(0)"},
         "5",
         [](testhost::Answers& a) { a.GetItemParent = [](std::int32_t) { return 5; }; }},
        // Properties: number, then the conversion of the 64-bit answer.
        {"xwf.GetPhysicalSize(3)", {"XWF_GetProp(3, 0, null)"}, "-1", PropAnswers(allOnes)},
        {"xwf.GetLogicalSize(3)", {"XWF_GetProp(3, 1, null)"}, "-1", PropAnswers(allOnes)},
        {"xwf.GetDataLength(3)", {"XWF_GetProp(3, 2, null)"}, "4096", PropAnswers(4096)},
        {"xwf.GetFileAttributes(3)", {"XWF_GetProp(3, 4, null)"}, "2147483648", PropAnswers(0x80000000)},
        {"xwf.GetFileAttributes(3)", {"XWF_GetProp(3, 4, null)"}, "4294967295", PropAnswers(allOnes)},
        {"xwf.GetFileAttributes(3)", {"XWF_GetProp(3, 4, null)"}, "32", PropAnswers(0x700000020)},
        {"xwf.GetParentVolume(3)", {"XWF_GetProp(3, 10, null)"}, "18446744073709551615", PropAnswers(allOnes)},
        {"xwf.GetWindow(3)", {"XWF_GetProp(3, 16, null)"}, "3", PropAnswers(0x7FFF00030003)},
        {"xwf.GetWindow(3)", {"XWF_GetProp(3, 16, null)"}, "65535", PropAnswers(allOnes)},
        {"xwf.GetWindow(2**62)", {"XWF_GetProp(4611686018427387904, 16, null)"}, "0", PropAnswers(0x10000)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfItems, HostTextIsCopiedAndNullGivesEmpty) {
    // The two escapes are a surrogate pair, which must arrive in Python as the single character in
    // the expected path.
    static const char16_t kPath[] = u"C:\\Case\\\xD83D\xDCC1 photos\\img.jpg";
    // Spelled out unit by unit to put a NUL in the middle: the result is 'ab', and the 'c' behind
    // the NUL is not read.
    static const char16_t kCut[] = {u'a', u'b', u'\0', u'c', u'\0'};
    const std::vector<HostCase> cases = {
        {"xwf.GetFilePath(3)", {"XWF_GetProp(3, 8, null)"}, "'C:\\\\Case\\\\📁 photos\\\\img.jpg'", PropText(kPath)},
        {"xwf.GetPureName(3)", {"XWF_GetProp(3, 9, null)"}, "'ab'", PropText(kCut)},
        {"xwf.GetFilePath(3)", {"XWF_GetProp(3, 8, null)"}, "''", PropText(nullptr)},
        {"xwf.GetPureName(3)", {"XWF_GetProp(3, 9, null)"}, "''", PropText(nullptr)},
        {"xwf.GetItemName(17)",
         {"XWF_GetItemName(17)"},
         "'report.docx'",
         [](testhost::Answers& a) { a.GetItemName = [](std::int32_t) { return u"report.docx"; }; }},
        {"xwf.GetItemName(17)", {"XWF_GetItemName(17)"}, "''"},
        // A lone surrogate stays one, as on Windows.
        {"xwf.GetItemName(1)",
         {"XWF_GetItemName(1)"},
         "'x\\udc00'",
         [](testhost::Answers& a) { a.GetItemName = [](std::int32_t) { return u"x\xDC00"; }; }},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// Two script functions share one host call that fills two places. Each passes both pointers and
// returns one value: the first the offset, here 2**32 and thus beyond 32 bits, the second the
// sector, whose -1 stays signed.
TEST(XwfItems, OffsetsComeFromTheSameCall) {
    const auto offsets = [](testhost::Answers& a) {
        a.GetItemOfs = [](std::int32_t, std::int64_t* offset, std::int64_t* sector) {
            *offset = 0x100000000;
            *sector = -1;
        };
    };
    Check({"xwf.GetFileSystemInfoOffset(4)", {"XWF_GetItemOfs(4, ptr, ptr)"}, "4294967296", offsets});
    Check({"xwf.GetItemFirstDataSector(4)", {"XWF_GetItemOfs(4, ptr, ptr)"}, "-1", offsets});
}

TEST(XwfItems, InformationIsValueAndSuccessFlag) {
    // An empty flag leaves the place untouched, so the row expecting True shows that the binding
    // sets it to non-zero before the call. A flag of 0 is written and gives False; -7 gives True,
    // as does any non-zero value.
    const auto answer = [](std::int64_t value, std::optional<std::int32_t> flag) {
        return [value, flag](testhost::Answers& a) {
            a.GetItemInformation = [value, flag](std::int32_t, std::int32_t, std::int32_t* success) {
                if (flag) *success = *flag;
                return value;
            };
        };
    };
    // Unlike GetItemType, GetItemInformation lets item -1 through to the host, as the last row
    // shows.
    const std::vector<HostCase> cases = {
        // A host that leaves the flag alone reports success.
        {"xwf.GetItemInformation(17, 3)", {"XWF_GetItemInformation(17, 3, ptr)"}, "(-5, True)", answer(-5, {})},
        {"xwf.GetItemInformation(17, 3)",
         {"XWF_GetItemInformation(17, 3, ptr)"},
         "(1099511627776, False)",
         answer(std::int64_t{1} << 40, 0)},
        {"xwf.GetItemInformation(17, 3)", {"XWF_GetItemInformation(17, 3, ptr)"}, "(0, True)", answer(0, -7)},
        {"xwf.GetItemInformation(-1, 0)", {"XWF_GetItemInformation(-1, 0, ptr)"}, "(0, True)"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// The start and the end are fetched by separate calls, each passing null for the bound it does not
// want. Both come back unsigned, so a start of -2 reads as 18446744073709551614.
TEST(XwfItems, BlockBoundsAreZeroWhenNoBlockIsSelected) {
    const auto block = [](std::int32_t result) {
        return [result](testhost::Answers& a) {
            a.GetBlock = [result](Handle, std::int64_t* start, std::int64_t* end) {
                // The null checks are needed because one of the two pointers is null in every row.
                // The bounds are written even when the result is 0, so the expected zeros prove
                // that the binding looks at the result and discards what was written.
                if (start) *start = -2;
                if (end) *end = 0x7000000000;
                return result;
            };
        };
    };
    // A result of -1 counts as a selected block just as 1 does: the end then comes through as
    // 0x7000000000, or 481036337152.
    const std::vector<HostCase> cases = {
        {"xwf.GetBlockStart(9)", {"XWF_GetBlock(9, ptr, null)"}, "18446744073709551614", block(1)},
        {"xwf.GetBlockEnd(9)", {"XWF_GetBlock(9, null, ptr)"}, "481036337152", block(-1)},
        {"xwf.GetBlockStart(9)", {"XWF_GetBlock(9, ptr, null)"}, "0", block(0)},
        {"xwf.GetBlockEnd(9)", {"XWF_GetBlock(9, null, ptr)"}, "0", block(0)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

}  // namespace
}  // namespace xwftest
