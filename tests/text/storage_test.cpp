// Storage of VellCPString: inline buffer and heap blocks, construction, copy,
// move and truncation (what a failed allocation leaves: heap_failure_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/text/text_test_support.h"
#include "text/vell_cp_string.h"
#include "text/vell_exception.h"

namespace {

using text_test::Bytes;
using text_test::Snapshot;
using text_test::Terminator;
using text_test::Text;
using text_test::Units;
using text_test::Utf16;

// The 32 bytes of the inline buffer include the terminator, so the usable length is smaller than
// Capacity.
TEST(VellCPStringStorage, DefaultIsEmptyInlineCodePage437) {
    const VellCPString text;
    EXPECT_EQ(text.CodePage(), 437);
    EXPECT_EQ(text.CharWidth(), 1u);
    EXPECT_EQ(text.ByteLength(), 0u);
    EXPECT_EQ(text.Capacity(), 32u);
    EXPECT_TRUE(text.IsInline());
    EXPECT_EQ(text.Text()[0], '\0');
}

struct AssignCase {
    std::uint16_t codePage;
    std::size_t byteCount;
    bool inlineKept;
    std::uint64_t capacity;
    friend void PrintTo(const AssignCase& c, std::ostream* os) { *os << "cp" << c.codePage << "_" << c.byteCount << "bytes"; }
};

class AssignBoundary : public testing::TestWithParam<AssignCase> {};

// Capacity counts bytes, not characters, and includes room for the terminator.
TEST_P(AssignBoundary, KeepsInlineBufferOrGrowsToTwiceTheRequestPlusOneUnit) {
    const AssignCase& c = GetParam();
    const std::string bytes(c.byteCount, 'a');
    VellCPString text;
    text.Assign(bytes.data(), bytes.size(), c.codePage);
    EXPECT_EQ(text.IsInline(), c.inlineKept);
    EXPECT_EQ(text.Capacity(), c.capacity);
    EXPECT_EQ(Bytes(text), bytes);
    EXPECT_EQ(text.CodePage(), c.codePage);
    EXPECT_EQ(Terminator(text), std::string(text.CharWidth(), '\0'));
}

// The rows come in pairs on either side of the inline limit. A block holds twice the bytes plus
// one unit, and one unit more: 30 bytes give 2 * 31 + 1 = 63, 28 bytes of UTF-16 give 2 * 30 + 2 =
// 62, and 24 bytes of four-byte characters give 2 * 28 + 4 = 60.
INSTANTIATE_TEST_SUITE_P(Table, AssignBoundary,
                         testing::Values(AssignCase{437, 29, true, 32}, AssignCase{437, 30, false, 63},
                                         AssignCase{1200, 26, true, 32}, AssignCase{1200, 28, false, 62},
                                         AssignCase{12000, 20, true, 32}, AssignCase{12000, 24, false, 60}));

// `longer` holds 40 + 24 = 64 bytes. Starting at offset 30, the 34 bytes taken are the last 10 of
// 'y', then 20 of 'x' and "tail". The old block must outlive the copying, or the source would be
// read after its release.
TEST(VellCPStringStorage, AssignFromItsOwnTextWhileGrowing) {
    VellCPString text = Text(std::string(20, 'x') + "tail");
    VellCPString longer = Text(std::string(40, 'y'));
    longer.Append(text);
    // The source lies in the block that the assignment replaces.
    longer.Assign(longer.Text() + 30, 34, codepage::kAscii);
    EXPECT_EQ(Bytes(longer), std::string(10, 'y') + std::string(20, 'x') + "tail");
}

// Assign goes by the given count, so a zero byte is ordinary content. Only the constructors that
// take no length stop at a zero.
TEST(VellCPStringStorage, AssignKeepsZeroUnitsInside) {
    const VellCPString text = Text(std::string("a\0b", 3));
    EXPECT_EQ(text.ByteLength(), 3u);
    EXPECT_EQ(Bytes(text), std::string("a\0b", 3));
}

TEST(VellCPStringStorage, ZeroTerminatedTextCountsUnitsForUtf16AndBytesOtherwise) {
    const char16_t units[] = u"h\u00e9llo";
    EXPECT_EQ(Units(VellCPString(units, codepage::kUtf16)), u"h\u00e9llo");
    EXPECT_EQ(VellCPString(units, codepage::kUtf16).ByteLength(), 10u);
    // 'h' then a zero byte: as 8-bit text it ends after one byte.
    EXPECT_EQ(Bytes(VellCPString(units, codepage::kUtf8)), "h");
    // A null pointer gives an empty text that still takes the requested code page, and with it a
    // two-byte terminator. The cast selects the constructor for raw text.
    const VellCPString none(static_cast<const void*>(nullptr), codepage::kUtf16);
    EXPECT_EQ(none.ByteLength(), 0u);
    EXPECT_EQ(none.CodePage(), 1200);
    EXPECT_EQ(Terminator(none), std::string(2, '\0'));
}

// 30 bytes and a terminator fit the inline buffer. A request for 31 moves the text to a block of 2
// * 31 + 1 = 63 bytes.
TEST(VellCPStringStorage, ReserveGrowsOnlyWhenTheRequestAndATerminatorDoNotFit) {
    VellCPString text = Text("abc");
    text.Reserve(30);
    EXPECT_TRUE(text.IsInline());
    text.Reserve(31);
    EXPECT_EQ(text.Capacity(), 63u);
    EXPECT_EQ(Bytes(text), "abc");
    EXPECT_EQ(Terminator(text), std::string(1, '\0'));
    // A smaller request neither shrinks nor moves the block, so the address from Text() stays the
    // same.
    const char* block = text.Text();
    text.Reserve(10);
    EXPECT_EQ(text.Text(), block);
    EXPECT_EQ(text.Capacity(), 63u);
}

// A copy asks for the length alone, an assignment for one unit more. That is why 30 bytes go to
// the heap when assigned but come back inline when copied, and only the copy of 31 bytes needs a
// block.
TEST(VellCPStringStorage, CopyReservesOnlyTheSourceLength) {
    const VellCPString thirty = Text(std::string(30, 'a'));
    const VellCPString thirtyOne = Text(std::string(31, 'a'));
    const VellCPString copyOfThirty(thirty);
    const VellCPString copyOfThirtyOne(thirtyOne);
    EXPECT_TRUE(copyOfThirty.IsInline());
    EXPECT_EQ(Bytes(copyOfThirty), Bytes(thirty));
    EXPECT_EQ(copyOfThirtyOne.Capacity(), 63u);
    EXPECT_NE(copyOfThirtyOne.Text(), thirtyOne.Text());
    EXPECT_EQ(Bytes(copyOfThirtyOne), Bytes(thirtyOne));
}

// Both sides are changed after the copy, one cut and one extended, so a shared block would show in
// either text. Truncate counts bytes: 2 leave one UTF-16 unit.
TEST(VellCPStringStorage, CopyIsIndependentOfItsSource) {
    VellCPString source = Utf16(u"a text long enough for a heap block");
    VellCPString copy(source);
    copy.Truncate(2);
    source.Append(Utf16(u"!"));
    EXPECT_EQ(Units(copy), u"a");
    EXPECT_EQ(copy.CodePage(), 1200);
    EXPECT_EQ(Units(source), u"a text long enough for a heap block!");
}

TEST(VellCPStringStorage, CopyAssignmentReplacesTheText) {
    VellCPString target = Text(std::string(40, 't'));
    const VellCPString source = Utf16(u"source");
    target = source;
    EXPECT_EQ(Units(target), u"source");
    EXPECT_EQ(target.CodePage(), 1200);
    EXPECT_EQ(target.CharWidth(), 2u);
    // Assigning through the reference is a self-assignment. Releasing the old text before copying
    // would lose it.
    const VellCPString& same = target;
    target = same;
    EXPECT_EQ(Units(target), u"source");
}

// Inline bytes lie inside the object, so there is no block to hand over and they are copied. The
// target gives up its own heap block, which is why its capacity is 32 again.
TEST(VellCPStringStorage, MoveFromInlineCopiesTheBytes) {
    VellCPString source = Utf16(u"short");
    VellCPString target = Text(std::string(40, 't'));
    target = std::move(source);
    EXPECT_TRUE(target.IsInline());
    EXPECT_EQ(Units(target), u"short");
    EXPECT_EQ(target.CodePage(), 1200);
    EXPECT_EQ(target.Capacity(), 32u);
}

// The address is compared to show that the block changes owner without a copy. The source is left
// with a null Text(), not an empty terminated string, so code that reads a moved-from text must
// expect null.
TEST(VellCPStringStorage, MoveFromHeapTakesTheBlockAndLeavesANullText) {
    VellCPString source = Text(std::string(40, 's'), codepage::kUtf8);
    const char* block = source.Text();
    const std::uint64_t capacity = source.Capacity();
    VellCPString target = Text(std::string(50, 't'));
    target = std::move(source);
    EXPECT_EQ(target.Text(), block);
    EXPECT_EQ(target.Capacity(), capacity);
    EXPECT_EQ(target.CodePage(), 65001);
    EXPECT_EQ(Bytes(target), std::string(40, 's'));
    EXPECT_EQ(source.Text(), nullptr);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.ByteLength(), 0u);
    EXPECT_EQ(source.Capacity(), 0u);
    EXPECT_EQ(source.CharCount(), 0u);
}

TEST(VellCPStringStorage, MoveConstructionTakesTheBlockLikeMoveAssignment) {
    VellCPString heap = Text(std::string(40, 'h'));
    const char* block = heap.Text();
    const VellCPString fromHeap(std::move(heap));
    EXPECT_EQ(fromHeap.Text(), block);
    EXPECT_EQ(heap.Text(), nullptr);  // NOLINT(bugprone-use-after-move)

    // A small text takes the other path: its bytes are copied into the new object's own buffer.
    VellCPString small = Text("in");
    const VellCPString fromInline(std::move(small));
    EXPECT_TRUE(fromInline.IsInline());
    EXPECT_EQ(Bytes(fromInline), "in");
}

// Moving a heap text onto itself must not release the block or null the pointer, as a move between
// two objects does to the source.
TEST(VellCPStringStorage, SelfMoveKeepsTheText) {
    VellCPString text = Text(std::string(40, 'x'));
    VellCPString& same = text;
    text = std::move(same);
    EXPECT_EQ(Bytes(text), std::string(40, 'x'));
}

// After the move `source` has capacity 0 and no storage. Assign has to give it storage again, and
// the object must then also work as the target of a move.
TEST(VellCPStringStorage, TakenOverTextCanBeGivenANewOne) {
    VellCPString source = Text(std::string(40, 's'));
    VellCPString target(std::move(source));
    source.Assign("new", 3, codepage::kAscii);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(Bytes(source), "new");
    source = std::move(target);
    EXPECT_EQ(Bytes(source), std::string(40, 's'));
}

// The limit is in bytes: 6 of the 12 keep three units. The terminator is written anew at the cut,
// and at length 0 the code page and its two-byte terminator remain.
TEST(VellCPStringStorage, TruncateCutsAndRewritesTheTerminator) {
    VellCPString text = Utf16(u"abcdef");
    text.Truncate(6);
    EXPECT_EQ(Units(text), u"abc");
    EXPECT_EQ(Terminator(text), std::string(2, '\0'));
    text.Truncate(0);
    EXPECT_EQ(text.ByteLength(), 0u);
    EXPECT_EQ(text.CodePage(), 1200);
    EXPECT_EQ(Terminator(text), std::string(2, '\0'));
}

// The second call asks for more than the one byte left. The limit is held against the current
// length, so the bytes cut off before don't come back.
TEST(VellCPStringStorage, TruncateNeverLengthens) {
    VellCPString text = Text("abc");
    text.Truncate(1);
    text.Truncate(3);
    EXPECT_EQ(Bytes(text), "a");
}

}  // namespace
