// Number text and system message text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/text/text_test_support.h"
#include "text/vell_cp_string.h"

namespace {

using text_test::Bytes;
using text_test::Units;
using text_test::Utf16;

struct NumberCase {
    std::int64_t value;
    std::string text;
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }
};

class NumberText : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, IsPlainDecimalIn437) {
    const VellCPString text(GetParam().value);
    EXPECT_EQ(Bytes(text), GetParam().text);
    EXPECT_EQ(text.CodePage(), 437);
    EXPECT_EQ(text.CharWidth(), 1u);
}

// The smallest value is the edge case: its magnitude, 9223372036854775808, is one more than the
// largest signed 64-bit number, so negating it before writing the digits would overflow.
INSTANTIATE_TEST_SUITE_P(Table, NumberText,
                         testing::Values(NumberCase{0, "0"}, NumberCase{7, "7"}, NumberCase{-1, "-1"},
                                         NumberCase{4096, "4096"}, NumberCase{-10, "-10"},
                                         NumberCase{std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
                                         NumberCase{std::numeric_limits<std::int64_t>::min(),
                                                    "-9223372036854775808"}));

// The receiver decides the encoding: the digits are 437 text and are widened to UTF-16 as they are
// appended.
TEST(NumberTextJoined, WithUtf16TextIsUtf16) {
    VellCPString call = Utf16(u"hits.XT_ProcessItem(");
    call.Append(VellCPString(std::int64_t{17}));
    EXPECT_EQ(Units(call), u"hits.XT_ProcessItem(17");
}

// The argument's type selects the constructor: a std::uint32_t is looked up as a system error
// number, while a std::int64_t is written as digits. Changing the type of a variable passed here
// changes the meaning of the text.
TEST(SystemMessageText, KnownNumberKeepsWindowsTextWithItsLineBreak) {
    const VellCPString text(std::uint32_t{2});  // ERROR_FILE_NOT_FOUND
    EXPECT_EQ(text.CodePage(), 1200);
    const std::u16string units = Units(text);
    // The substr call below needs at least two units, so a shorter text has to stop the test here.
    ASSERT_GT(units.size(), 2u);
    EXPECT_EQ(units.substr(units.size() - 2), u"\r\n");
    EXPECT_EQ(units.find(u'\0'), std::u16string::npos);
}

// A number without a message still gives UTF-16 text, so callers can append to it or read its
// two-byte terminator as usual.
TEST(SystemMessageText, UnknownNumberIsEmptyUtf16) {
    const VellCPString text(std::uint32_t{0x2FFF1234});
    EXPECT_EQ(text.CodePage(), 1200);
    EXPECT_EQ(text.CharWidth(), 2u);
    EXPECT_EQ(text.ByteLength(), 0u);
    EXPECT_EQ(std::string(text.Text(), 2), std::string(2, '\0'));
}

}  // namespace
