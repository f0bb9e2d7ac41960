// Character sizes and counts, Equals and EndsWith.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/text/text_test_support.h"
#include "text/vell_cp_string.h"

namespace {

using text_test::Text;
using text_test::Utf16;

// bytesLeft is separate from the length of bytes, so that a case can claim less than is there, as
// the first row does with "A" and 0 bytes left.
struct CharSizeCase {
    std::string bytes;
    std::uint16_t codePage;
    std::uint64_t bytesLeft;
    std::uint64_t size;
    friend void PrintTo(const CharSizeCase& c, std::ostream* os) {
        *os << "cp" << c.codePage << "_" << text_test::Hex(c.bytes) << "_left" << c.bytesLeft;
    }
};

class CharSize : public testing::TestWithParam<CharSizeCase> {};

TEST_P(CharSize, OfTheFirstCharacter) {
    const CharSizeCase& c = GetParam();
    EXPECT_EQ(VellCPString::CharSize(c.bytes.data(), c.codePage, c.bytesLeft), c.size)
        << "code page " << c.codePage << ", " << c.bytesLeft << " bytes left";
}

// A size of 0 means that no whole character is left: E4 leads three UTF-8 bytes, so with two left
// the answer is 0, not 2. In 932 the rows mark the edges of the lead bytes: 80, A0 and DF stand
// alone, while 81 and E0 take a second byte. In UTF-16 a high surrogate needs a low one after it,
// but a lone low surrogate counts as an ordinary unit of 2 bytes. The literal "\x3D\xD8" "A\0" is
// split because a hex escape would otherwise swallow the A as another digit.
INSTANTIATE_TEST_SUITE_P(
    Table, CharSize,
    testing::Values(CharSizeCase{"A", 1252, 0, 0},  // nothing left
                    CharSizeCase{"\xFF", 1252, 1, 1},
                    CharSizeCase{"\x80", 932, 2, 1}, CharSizeCase{"\x81\x40", 932, 2, 2},
                    CharSizeCase{"\xA0", 932, 1, 1}, CharSizeCase{"\xDF", 932, 1, 1},
                    CharSizeCase{"\xE0\x40", 932, 2, 2}, CharSizeCase{"\x81", 932, 1, 0},
                    CharSizeCase{"\x80", 936, 1, 1}, CharSizeCase{"\x81\x40", 949, 2, 2},
                    CharSizeCase{"\xA0\x40", 950, 2, 2},
                    CharSizeCase{std::string("A\0", 2), 1200, 2, 2}, CharSizeCase{"A", 1200, 1, 0},
                    CharSizeCase{std::string("\x3D\xD8\x00\xDE", 4), 1200, 4, 4},
                    CharSizeCase{std::string("\x3D\xD8\x00\xDE", 4), 1201, 4, 4},
                    CharSizeCase{"\x3D\xD8", 1200, 2, 0},                                  // pair cut off
                    CharSizeCase{std::string("\x3D\xD8" "A\0", 4), 1200, 4, 0},            // unpaired high
                    CharSizeCase{std::string("\x00\xDE", 2), 1200, 2, 2},                                 // lone low
                    CharSizeCase{"A", 65001, 1, 1}, CharSizeCase{"\xC3\xA9", 65001, 2, 2},
                    CharSizeCase{"\xE4\xB8\xAD", 65001, 3, 3}, CharSizeCase{"\xF0\x9F\x98\x80", 65001, 4, 4},
                    CharSizeCase{"\x80\x80\x80\x80", 65001, 4, 4}, CharSizeCase{"\xE4\xB8", 65001, 2, 0}));

// Five bytes are said to be left, so only a check of the pointer itself can give 0 here.
TEST(CharSizeOfNull, IsZero) { EXPECT_EQ(VellCPString::CharSize(nullptr, 437, 5), 0u); }

TEST(CharCount, CountsCharactersUpToTheTerminator) {
    // Three units but two characters: the surrogate pair counts once.
    EXPECT_EQ(Utf16(u"\xD83D\xDE00" u"a").CharCount(), 2u);
    EXPECT_EQ(Text("\xC3\xA9" "A", codepage::kUtf8).CharCount(), 2u);
    // Five bytes are stored, yet the count stops at the zero after "ab".
    EXPECT_EQ(Text(std::string("ab\0cd", 5)).CharCount(), 2u);
    EXPECT_EQ(Utf16(std::u16string(u"ab\0cd", 5)).CharCount(), 2u);
    // An unpaired high surrogate ends the count.
    EXPECT_EQ(Utf16(u"a\xD83D" u"b").CharCount(), 1u);
    // 81 40 is one double-byte character in 932 and 41 is the second.
    EXPECT_EQ(Text("\x81\x40\x41", 932).CharCount(), 2u);
    EXPECT_EQ(VellCPString().CharCount(), 0u);
}

// Both sides are functions, so each test run builds fresh texts after static setup. The
// captureless lambdas in the table convert to these pointers.
struct EqualsCase {
    const char* name;
    VellCPString (*left)();
    VellCPString (*right)();
    bool equal;
    friend void PrintTo(const EqualsCase& c, std::ostream* os) { *os << c.name; }
};

class Equals : public testing::TestWithParam<EqualsCase> {};

// Each pair is compared both ways round, because with different code pages the result must not
// depend on which side is converted. The operands are const, so any conversion has to leave them
// alone.
TEST_P(Equals, ComparesTheTextsExactly) {
    const VellCPString left = GetParam().left();
    const VellCPString right = GetParam().right();
    EXPECT_EQ(left.Equals(right), GetParam().equal);
    EXPECT_EQ(right.Equals(left), GetParam().equal);
}

// Equality goes by characters, not by bytes or labels: "abc" has 3 bytes in 437 and 6 in UTF-16
// and is still equal, and two empty texts are equal in any of these pairings. "ab\0x" and "ab\0y"
// have the same stored length and differ only after the zero, where comparison has already ended.
INSTANTIATE_TEST_SUITE_P(
    Table, Equals,
    testing::Values(
        EqualsCase{"AsciiAndUtf16", [] { return Text("abc"); }, [] { return Utf16(u"abc"); }, true},
        EqualsCase{"CaseDiffers", [] { return Text("abc"); }, [] { return Text("ABC"); }, false},
        EqualsCase{"LengthDiffers", [] { return Text("abc"); }, [] { return Text("ab"); }, false},
        EqualsCase{"LastUnitDiffers", [] { return Utf16(u"abc"); }, [] { return Utf16(u"abd"); }, false},
        EqualsCase{"Utf8AndUtf16", [] { return Text("\xC3\xA9", codepage::kUtf8); }, [] { return Utf16(u"\u00e9"); },
                   true},
        EqualsCase{"Utf8AndAsciiDiffer", [] { return Text("\xC3\xA9", codepage::kUtf8); },
                   [] { return Text("e"); }, false},
        EqualsCase{"BothEmptyInOtherCodePages", [] { return Text(""); }, [] { return Utf16(u""); }, true},
        // Comparison ends at the first zero unit.
        EqualsCase{"SameBeforeAZeroUnit", [] { return Text(std::string("ab\0x", 4)); },
                   [] { return Text(std::string("ab\0y", 4)); }, true}),
    testhost::CaseName());

TEST(EqualsItself, IsTrue) {
    // The same object stands on both sides, in contrast to the table, where left and right are
    // separate objects.
    const VellCPString text = Utf16(u"same");
    EXPECT_TRUE(text.Equals(text));
}

struct EndsWithCase {
    const char* name;
    VellCPString (*text)();
    VellCPString (*suffix)();
    bool endsWith;
    friend void PrintTo(const EndsWithCase& c, std::ostream* os) { *os << c.name; }
};

class EndsWith : public testing::TestWithParam<EndsWithCase> {};

// Only one direction is checked, since a suffix test is not symmetric: "py" does not end with
// ".py", and the reverse is a different question.
TEST_P(EndsWith, ComparesTheEndExactly) {
    EXPECT_EQ(GetParam().text().EndsWith(GetParam().suffix()), GetParam().endsWith);
}

// Lengths have to be compared in one common form. The suffix u".py" takes 6 bytes and the 437 text
// "hits.py" takes 7, but the characters to compare start at position 7 - 3 = 4. In the last row
// the suffix bytes C3 A9 match the single unit 00E9. A suffix longer than the text must be turned
// away first: for "py" and ".py" the start would be 2 - 3, before the text. An empty suffix
// matches everything, even an empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, EndsWith,
    testing::Values(
        EndsWithCase{"ScriptName", [] { return Utf16(u"C:/Scripts/hits.py"); }, [] { return Text(".py"); }, true},
        EndsWithCase{"UpperCaseDiffers", [] { return Utf16(u"HITS.PY"); }, [] { return Text(".py"); }, false},
        EndsWithCase{"FolderEntry", [] { return Utf16(u"C:/Scripts"); }, [] { return Text(".py"); }, false},
        EndsWithCase{"EmptySuffix", [] { return Text("abc"); }, [] { return Utf16(u""); }, true},
        EndsWithCase{"EmptyTextAndSuffix", [] { return Text(""); }, [] { return Text(""); }, true},
        EndsWithCase{"SuffixLongerThanText", [] { return Text("py"); }, [] { return Text(".py"); }, false},
        EndsWithCase{"WholeText", [] { return Text(".py"); }, [] { return Text(".py"); }, true},
        EndsWithCase{"Utf16SuffixOf437Text", [] { return Text("hits.py"); }, [] { return Utf16(u".py"); }, true},
        EndsWithCase{"Utf8SuffixOfUtf16Text", [] { return Utf16(u"caf\u00e9"); },
                     [] { return Text("\xC3\xA9", codepage::kUtf8); }, true}),
    testhost::CaseName());

}  // namespace
