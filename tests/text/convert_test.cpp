// ConvertTo: the library's own codecs between 437, UTF-8 and UTF-16, and the
// Windows conversion functions for every other code page.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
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

// With no characters to convert, only the label and the character width change. The terminator has
// to grow with the width, from one zero byte to two and then four, or a reader of wider units
// would run past it.
TEST(VellCPStringConvert, EmptyTextIsOnlyRelabelled) {
    VellCPString text;
    text.ConvertTo(codepage::kUtf16);
    EXPECT_EQ(text.CodePage(), 1200);
    EXPECT_EQ(text.ByteLength(), 0u);
    EXPECT_EQ(text.CharWidth(), 2u);
    EXPECT_TRUE(text.IsInline());
    // The explicit count reads the terminator bytes themselves; without it the string would end at
    // the first zero and show nothing.
    EXPECT_EQ(std::string(text.Text(), 2), std::string(2, '\0'));
    text.ConvertTo(codepage::kUtf32);
    EXPECT_EQ(text.CharWidth(), 4u);
    EXPECT_EQ(std::string(text.Text(), 4), std::string(4, '\0'));
}

TEST(VellCPStringConvert, AsciiIsUtf8AsItStands) {
    VellCPString text = Text("plain");
    // Comparing the storage address proves that the text was neither copied nor moved: ASCII bytes
    // mean the same in 437 and UTF-8, so a new label is enough.
    const char* storage = text.Text();
    text.ConvertTo(codepage::kUtf8);
    EXPECT_EQ(text.CodePage(), 65001);
    EXPECT_EQ(text.Text(), storage);
    EXPECT_EQ(Bytes(text), "plain");
}

TEST(VellCPStringConvert, AsciiWidensUnitByUnitIntoABlockOfItsOwnSize) {
    VellCPString text = Text("abc");
    text.ConvertTo(codepage::kUtf16);
    EXPECT_EQ(Units(text), u"abc");
    EXPECT_EQ(text.ByteLength(), 6u);
    // Three units of 2 bytes plus a 2-byte terminator make exactly 8, with no spare room.
    EXPECT_EQ(text.Capacity(), 8u);
    EXPECT_EQ(Terminator(text), std::string(2, '\0'));
}

// One pair of forms serves both codec tests: Utf8Decoding goes from utf8 to utf16 and Utf8Encoding
// goes the other way. The tables differ because malformed input does not survive a round trip.
struct CodecCase {
    std::string utf8;
    std::u16string utf16;
    friend void PrintTo(const CodecCase& c, std::ostream* os) { *os << text_test::Hex(c.utf8); }
};

class Utf8Decoding : public testing::TestWithParam<CodecCase> {};

TEST_P(Utf8Decoding, GivesTheseUnits) {
    VellCPString text = Text(GetParam().utf8, codepage::kUtf8);
    text.ConvertTo(codepage::kUtf16);
    EXPECT_EQ(text.CodePage(), 1200);
    EXPECT_EQ(text.CharWidth(), 2u);
    EXPECT_EQ(Units(text), GetParam().utf16);
    EXPECT_EQ(Terminator(text), std::string(2, '\0'));
}

// Malformed input still has a fixed result. A lead byte cut off by the end is kept as a unit of
// its own value, C3 as 00C3, and decoding stops there, so the B8 after E4 is lost. For F8 88 80 80
// the lead gives three zero bits and 88 gives 8, shifted left by 12: 8000. Four bytes of 80 give
// the value 0, hence one zero unit, which is built by count because a literal would come out
// empty.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decoding,
    testing::Values(CodecCase{"\xC3\xA9", u"\u00e9"},                 // two bytes
                    CodecCase{"\xE4\xB8\xAD", u"\u4e2d"},             // three bytes, one unit
                    CodecCase{"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},   // four bytes, a surrogate pair
                    CodecCase{"a\xC3", u"a\u00c3"},                   // lead byte cut off by the end
                    CodecCase{"\xE4\xB8", u"\u00e4"},                 // the cut-off sequence ends decoding
                    CodecCase{"\x80\x80\x80\x80", std::u16string(1, u'\0')},        // a stray continuation byte leads four
                    CodecCase{"\xF8\x88\x80\x80", u"\u8000"},         // 0xF8 and up: four bytes, three bits
                    CodecCase{std::string("a\0b", 3), std::u16string(u"a\0b", 3)}));

class Utf8Encoding : public testing::TestWithParam<CodecCase> {};

TEST_P(Utf8Encoding, GivesTheseBytes) {
    VellCPString text = Utf16(GetParam().utf16);
    text.ConvertTo(codepage::kUtf8);
    EXPECT_EQ(text.CodePage(), 65001);
    EXPECT_EQ(text.CharWidth(), 1u);
    EXPECT_EQ(Bytes(text), GetParam().utf8);
    EXPECT_EQ(Terminator(text), std::string(1, '\0'));
}

// 07FF is the last value with two bytes (DF BF) and 0800 the first with three (E0 A0 80). A high
// surrogate followed by a low one becomes four bytes, but the reversed order DE00 D83D is no pair
// and gives three bytes for each. Literals are split before "a" because it is a hex digit and
// would join the escape.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Encoding,
                         testing::Values(CodecCase{"\xF0\x9F\x98\x80" "a", u"\xD83D\xDE00" u"a"},
                                         CodecCase{"A\xC3\xA9\xE4\xB8\xAD", u"A\u00e9\u4e2d"},
                                         CodecCase{"\xDF\xBF\xE0\xA0\x80", u"\u07ff\u0800"},
                                         // Lone surrogates keep their own value.
                                         CodecCase{"\xED\xA0\xBD" "a", u"\xD83D" u"a"},
                                         CodecCase{"\xED\xB8\x80\xED\xA0\xBD", u"\xDE00\xD83D"}));

// The text mixes characters of one, two, three and four UTF-8 bytes, so each length passes through
// both the encoder and the decoder.
TEST(VellCPStringConvert, UnitsRoundTripThroughUtf8) {
    const std::u16string units = u"Gr\u00fc\u00dfe \u4e16\u754c \xD83D\xDE00!";
    VellCPString text = Utf16(units);
    text.ConvertTo(codepage::kUtf8);
    text.ConvertTo(codepage::kUtf16);
    EXPECT_EQ(Units(text), units);
}

// Both sides are raw bytes, so that one table can hold any pair of code pages; explicit lengths
// keep the zero bytes of UTF-16.
struct WindowsCase {
    const char* name;
    std::string from;  // bytes in fromCodePage (UTF-16LE bytes for 1200)
    std::uint16_t fromCodePage;
    std::uint16_t toCodePage;
    std::string to;
    friend void PrintTo(const WindowsCase& c, std::ostream* os) { *os << c.name; }
};

class WindowsConversion : public testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsConversion, GivesTheseBytes) {
    const WindowsCase& c = GetParam();
    VellCPString text = Text(c.from, c.fromCodePage);
    text.ConvertTo(c.toCodePage);
    EXPECT_EQ(text.CodePage(), c.toCodePage);
    EXPECT_EQ(Bytes(text), c.to);
    EXPECT_EQ(Terminator(text), std::string(CharWidthOf(c.toCodePage), '\0'));
    // The block is sized to the result, not to the source: "a\x80?" needs 3 + 1 = 4 bytes, though
    // it came from 6 bytes of UTF-16.
    EXPECT_EQ(text.Capacity(), c.to.size() + CharWidthOf(c.toCodePage));
}

// U+20AC appears as AC 20 in UTF-16LE and as E2 82 AC in UTF-8. The last two rows guard the limit
// of the ASCII shortcuts: widening 82 unit by unit would give 0082, and relabelling it as UTF-8
// would leave a stray byte, while the right character is 00E9.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsConversion,
    testing::Values(
        // The euro sign is 0x80 in 1252; a character 1252 lacks becomes '?'.
        WindowsCase{"Utf16To1252", std::string("a\0\xAC\x20\x2D\x4E", 6), 1200, 1252, "a\x80?"},
        WindowsCase{"From1252ToUtf16", "\x80", 1252, 1200, std::string("\xAC\x20", 2)},
        WindowsCase{"From1252ToUtf8", "\x80", 1252, 65001, "\xE2\x82\xAC"},
        WindowsCase{"Utf8To1252", "\xE2\x82\xAC", 65001, 1252, "\x80"},
        WindowsCase{"Utf16To437", std::string("\xE9\0", 2), 1200, 437, "\x82"},
        WindowsCase{"Utf8To437", "\xC3\xA9", 65001, 437, "\x82"},
        // Beyond ASCII, code page 437 text is read as code page 437.
        WindowsCase{"From437BeyondAsciiToUtf16", "a\x82", 437, 1200, std::string("a\0\xE9\0", 4)},
        WindowsCase{"From437BeyondAsciiToUtf8", "a\x82", 437, 65001, "a\xC3\xA9"}),
    testhost::CaseName());

// The test relies on Windows not knowing code page 59999. A failed conversion does not throw and
// does not keep the old text: the content is dropped, but the target's label, width and terminator
// are set as after a success, so a caller can notice the failure only by the empty result.
TEST(VellCPStringConvert, TextWindowsCannotConvertBecomesEmptyInTheTarget) {
    VellCPString unknownSource = Text("abc", 59999);
    unknownSource.ConvertTo(codepage::kUtf16);
    EXPECT_EQ(unknownSource.CodePage(), 1200);
    EXPECT_EQ(unknownSource.ByteLength(), 0u);
    EXPECT_EQ(Terminator(unknownSource), std::string(2, '\0'));

    VellCPString unknownTarget = Utf16(u"abc");
    unknownTarget.ConvertTo(59999);
    EXPECT_EQ(unknownTarget.CodePage(), 59999);
    // An unknown target counts as a code page with one-byte characters.
    EXPECT_EQ(unknownTarget.CharWidth(), 1u);
    EXPECT_EQ(unknownTarget.ByteLength(), 0u);
}

}  // namespace
