// Print: the text on standard output, as the C run-time writes it.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/text_test_support.h"
#include "text/vell_cp_string.h"

namespace {

using text_test::Text;
using text_test::Utf16;

std::string Printed(const VellCPString& text) {
    testing::internal::CaptureStdout();
    text.Print();
    return testing::internal::GetCapturedStdout();
}

// Every character of UTF-16 text, not just the first unit's byte.
TEST(Print, WritesAllOfUtf16Text) {
    EXPECT_EQ(Printed(Utf16(u"wide text\n")), "wide text\n");
    EXPECT_EQ(Printed(Text("plain")), "plain");
}

// Characters outside ASCII leave the C run-time in the encoding of the
// process's locale on Windows; the stand-in writes UTF-8.
#ifndef _WIN32
TEST(Print, WritesUtf16AsWideText) { EXPECT_EQ(Printed(Utf16(u"caf\u00e9\n")), "caf\xC3\xA9\n"); }

TEST(Print, WidensEachByteOfOtherText) {
    EXPECT_EQ(Printed(Text("plain")), "plain");
    // Each byte of UTF-8 text becomes a character of its own.
    EXPECT_EQ(Printed(Text("\xC3\xA9", codepage::kUtf8)), "\xC3\x83\xC2\xA9");
}
#endif

}  // namespace
