// Joining texts: Append, the concatenation operator and both AppendChar forms.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/text/text_test_support.h"
#include "text/vell_cp_string.h"

namespace {

using text_test::Bytes;
using text_test::Terminator;
using text_test::Text;
using text_test::Units;
using text_test::Utf16;

// An empty receiver gives up its own code page: the UTF-16 label goes, and the terminator shrinks
// from two bytes to one along with the character width.
TEST(VellCPStringAppend, EmptyReceiverTakesTheOthersCodePage) {
    VellCPString receiver = Utf16(u"");
    receiver.Append(Text("abc"));
    EXPECT_EQ(receiver.CodePage(), 437);
    EXPECT_EQ(receiver.CharWidth(), 1u);
    EXPECT_EQ(Bytes(receiver), "abc");
    EXPECT_EQ(Terminator(receiver), std::string(1, '\0'));
}

// Nothing is added, yet the receiver changes its form: the two UTF-8 bytes C3 A9 become the single
// unit 00E9. An early return for an empty argument would break this.
TEST(VellCPStringAppend, EmptyOtherCodePageStillTurnsTheReceiverIntoUtf16) {
    VellCPString receiver = Text("\xC3\xA9", codepage::kUtf8);
    receiver.Append(VellCPString());
    EXPECT_EQ(receiver.CodePage(), 1200);
    EXPECT_EQ(Units(receiver), u"\u00e9");
}

// The receiver's UTF-16 decides the result: one unit plus three widened ones make four units, or 8
// bytes. The argument must come out with its old code page and bytes, so the conversion may not
// touch it.
TEST(VellCPStringAppend, OtherCodePageIsConvertedOnACopy) {
    VellCPString receiver = Utf16(u"x");
    const VellCPString other = Text("abc");
    receiver.Append(other);
    EXPECT_EQ(Units(receiver), u"xabc");
    EXPECT_EQ(receiver.ByteLength(), 8u);
    EXPECT_EQ(other.CodePage(), 437);
    EXPECT_EQ(Bytes(other), "abc");
}

// Code page 437 and UTF-8 differ, so neither wins and both sides end up in UTF-16, even though the
// receiver holds nothing but ASCII.
TEST(VellCPStringAppend, NeitherInUtf16JoinsInUtf16) {
    VellCPString receiver = Text("a");
    receiver.Append(Text("\xC3\xA9", codepage::kUtf8));
    EXPECT_EQ(receiver.CodePage(), 1200);
    EXPECT_EQ(receiver.CharWidth(), 2u);
    EXPECT_EQ(Units(receiver), u"a\u00e9");
}

TEST(VellCPStringAppend, SameCodePageKeepsItAndZeroUnitsInside) {
    // The length is given explicitly because a plain literal would end at the zero byte. Append
    // has to go by the stored length: 3 bytes plus 1 give 4, with the zero still in its place.
    VellCPString receiver = Text(std::string("a\0b", 3), codepage::kUtf8);
    receiver.Append(Text("c", codepage::kUtf8));
    EXPECT_EQ(receiver.CodePage(), 65001);
    EXPECT_EQ(Bytes(receiver), std::string("a\0bc", 4));
}

// Source and receiver are the same object. Ten units (20 bytes) grow to twenty (40 bytes), which
// no longer fit inline, so the source characters must survive the move to new storage and the
// length must be read before it changes.
TEST(VellCPStringAppend, TextAppendedToItselfAcrossTheInlineLimit) {
    VellCPString text = Utf16(u"0123456789");
    text.Append(text);
    EXPECT_FALSE(text.IsInline());
    EXPECT_EQ(Units(text), u"01234567890123456789");
    EXPECT_EQ(Terminator(text), std::string(2, '\0'));
}

// The operands differ in code page, so the join needs a conversion; it has to happen on copies,
// and both operands are checked afterwards.
TEST(VellCPStringAppend, ConcatenationLeavesBothOperands) {
    const VellCPString left = Utf16(u"left ");
    const VellCPString right = Text("right");
    const VellCPString joined = left + right;
    EXPECT_EQ(Units(joined), u"left right");
    EXPECT_EQ(Units(left), u"left ");
    EXPECT_EQ(Bytes(right), "right");
}

// The receiver is a function and not a finished text, so that it is built inside the test body and
// not while the static test table is set up. PrintTo makes a failure show the case name instead of
// raw bytes.
struct ByteCharCase {
    const char* name;
    VellCPString (*receiver)();
    std::uint16_t codePage;
    std::string bytes;
    friend void PrintTo(const ByteCharCase& c, std::ostream* os) { *os << c.name; }
};

class AppendByteChar : public testing::TestWithParam<ByteCharCase> {};

TEST_P(AppendByteChar, AppendsExactlyOneCharacter) {
    const ByteCharCase& c = GetParam();
    VellCPString text = c.receiver();
    text.AppendChar("5");
    EXPECT_EQ(text.CodePage(), c.codePage);
    EXPECT_EQ(Bytes(text), c.bytes);
    // The terminator is one character wide: one byte in 437 and UTF-8, two bytes in UTF-16.
    EXPECT_EQ(Terminator(text), std::string(text.CharWidth(), '\0'));
}

// In "a\0005\0" the escape takes three octal digits, so the literal reads as \000 followed by the
// character 5: the bytes 61 00 35 00, which is "a5" in UTF-16LE. The explicit length 4 keeps the
// zeros. The 1252 receiver shows that a code page other than 437, UTF-8 and UTF-16 is not kept,
// even for an ASCII character.
INSTANTIATE_TEST_SUITE_P(
    Receivers, AppendByteChar,
    testing::Values(ByteCharCase{"Ascii", [] { return Text("a"); }, 437, "a5"},
                    ByteCharCase{"Utf8KeepsTheByte", [] { return Text("a", codepage::kUtf8); }, 65001, "a5"},
                    ByteCharCase{"Utf16GetsTheUnit", [] { return Utf16(u"a"); }, 1200, std::string("a\0005\0", 4)},
                    ByteCharCase{"EmptyUtf16Becomes437", [] { return Utf16(u""); }, 437, "5"},
                    ByteCharCase{"OtherCodePageJoinsInUtf16", [] { return Text("a", 1252); }, 1200,
                                 std::string("a\0005\0", 4)}),
    testhost::CaseName());

TEST(VellCPStringAppendChar, NullByteAppendsNothingButRelabelsAnEmptyText) {
    VellCPString text = Utf16(u"");
    // The cast picks the byte form; a bare nullptr would fit both AppendChar overloads and not
    // compile.
    text.AppendChar(static_cast<const char*>(nullptr));
    EXPECT_EQ(text.CodePage(), 437);
    EXPECT_EQ(text.CharWidth(), 1u);
    VellCPString full = Utf16(u"ab");
    full.AppendChar(static_cast<const char*>(nullptr));
    EXPECT_EQ(Units(full), u"ab");
}

// The byte is read as code page 437 and not copied as it stands: 82 is U+00E9, which UTF-8 writes
// as C3 A9. A bare 82 would be a stray continuation byte.
TEST(VellCPStringAppendChar, ByteBeyondAsciiJoinsUtf8TextAsItsUtf8Form) {
    VellCPString text = Text("a", codepage::kUtf8);
    text.AppendChar("\x82");  // e acute in code page 437
    EXPECT_EQ(text.CodePage(), 65001);
    EXPECT_EQ(Bytes(text), "a\xC3\xA9");
}

// Three receivers: UTF-16 text takes the unit directly, 437 text is first turned into UTF-16, and
// an empty text just changes its code page, whatever it was before.
TEST(VellCPStringAppendChar, Utf16UnitDirectOrJoinedInUtf16) {
    const char16_t unit = u'\u00e9';
    VellCPString utf16 = Utf16(u"a");
    utf16.AppendChar(&unit);
    EXPECT_EQ(Units(utf16), u"a\u00e9");
    VellCPString ascii = Text("a");
    ascii.AppendChar(&unit);
    EXPECT_EQ(ascii.CodePage(), 1200);
    EXPECT_EQ(Units(ascii), u"a\u00e9");
    VellCPString empty = Text("", codepage::kUtf8);
    empty.AppendChar(&unit);
    EXPECT_EQ(empty.CodePage(), 1200);
    EXPECT_EQ(Units(empty), u"\u00e9");
}

// A high surrogate is only half a character, so it adds no units, but an empty receiver still
// becomes UTF-16 with a two-byte terminator.
TEST(VellCPStringAppendChar, HighSurrogateAppendsNothingButRelabelsAnEmptyText) {
    const char16_t high = 0xD83D;
    VellCPString text = Utf16(u"a");
    text.AppendChar(&high);
    EXPECT_EQ(Units(text), u"a");
    VellCPString empty = Text("");
    empty.AppendChar(&high);
    EXPECT_EQ(empty.CodePage(), 1200);
    EXPECT_EQ(empty.ByteLength(), 0u);
    EXPECT_EQ(Terminator(empty), std::string(2, '\0'));
    // The high half is not remembered between calls: the low half that follows is appended alone,
    // so the text ends in an unpaired DE00 and not in a joined pair.
    const char16_t low = 0xDE00;
    text.AppendChar(&low);
    EXPECT_EQ(Units(text), u"a\xDE00");
}

}  // namespace
