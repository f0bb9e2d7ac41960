/*
 * Checks the conversions between byte code pages and UTF-16, MultiByteToWideChar and
 * WideCharToMultiByte, against the results of Windows. Tables of cases for each direction run
 * through two helpers, which first ask for the size and then convert. Further tests cover round
 * trips, the terminating NUL, short buffers and default characters, and a last table pairs refused
 * calls with their error codes. The last error is shared state, so tests that read it reset it
 * just before the call. Where Wine answers differently, a case carries the reason and
 * SKIP_WHERE_WINE_DIFFERS receives it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "platform/win32.h"
#include "wine.h"

#ifndef _WIN32
#include <iconv.h>
#endif

namespace {

// The length is passed explicitly, so a NUL inside the bytes is converted like any other character
// and no terminator is added: the three bytes of a, NUL, b give three units. A failed size call
// returns 0 and yields an empty string, which then fails the caller's comparison.
std::u16string ToWide(UINT codePage, const std::string& bytes) {
    const int size = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string units(static_cast<std::size_t>(size), u'\0');
    const int written =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), WinText(units.data()), size);
    EXPECT_EQ(written, size);
    return units;
}

// usedDefault goes into both calls and is null unless the caller asks for it, because a UTF-8
// target accepts no such pointer.
std::string ToMultiByte(UINT codePage, const std::u16string& units, BOOL* usedDefault = nullptr) {
    const int size = WideCharToMultiByte(codePage, 0, WinText(units.data()), static_cast<int>(units.size()), nullptr, 0,
                                         nullptr, usedDefault);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int written = WideCharToMultiByte(codePage, 0, WinText(units.data()), static_cast<int>(units.size()),
                                            bytes.data(), size, nullptr, usedDefault);
    EXPECT_EQ(written, size);
    return bytes;
}

// The ANSI and OEM code pages are the system locale's; the cases that name
// them expect a Western European Windows (1252 and 437).
bool IsWesternSystemLocale() {
#ifdef _WIN32
    // CP_ACP and CP_OEMCP are placeholders that Windows resolves through the system locale, so
    // their meaning has to be looked up at run time.
    return GetACP() == 1252 && GetOEMCP() == 437;
#else
    // Off Windows the answer is fixed, so the CP_ACP and CP_OEMCP cases are not skipped for the
    // locale there.
    return true;
#endif
}

struct DecodeCase {
    const char* what;
    UINT codePage;
    // A std::string and not a C string, so that a case can hold a NUL in the middle.
    std::string bytes;
    std::u16string units;
    // Null where Wine agrees with Windows, otherwise a short text saying how it differs.
    const char* wineDiffers = nullptr;
};

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheWindowsCharacters) {
    SKIP_WHERE_WINE_DIFFERS(GetParam().wineDiffers);
    // Only the two placeholder code pages depend on the machine; cases that name a number such as
    // 1252 run under any locale.
    if ((GetParam().codePage == CP_ACP || GetParam().codePage == CP_OEMCP) && !IsWesternSystemLocale())
        GTEST_SKIP() << "the system locale's code pages are not 1252 and 437";
    EXPECT_EQ(ToWide(GetParam().codePage, GetParam().bytes), GetParam().units);
}

// Ill-formed UTF-8 gives one U+FFFD per maximal ill-formed part. E4 B8 is a proper start of a
// three-byte sequence, so with z following the two bytes together give one replacement and z is
// kept. C0 can never start a sequence, so C0 and AF give one each. The four-byte case is U+1F600:
// less 0x10000 that leaves 0xF600, whose upper bits give D83D and whose lower ten bits give DE00.
INSTANTIATE_TEST_SUITE_P(
    CodePages, Decoding,
    testing::Values(
        DecodeCase{"utf8_two_byte", CP_UTF8, "a\xC3\xA9", u"a\u00E9"},
        DecodeCase{"utf8_three_byte_is_one_unit", CP_UTF8, "\xE4\xB8\xAD", u"\u4E2D"},
        DecodeCase{"utf8_four_byte_is_a_surrogate_pair", CP_UTF8, "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        DecodeCase{"utf8_cut_off_lead_byte", CP_UTF8, "a\xC3", u"a\uFFFD"},
        DecodeCase{"utf8_stray_continuation", CP_UTF8, "\x80z", u"\uFFFDz"},
        DecodeCase{"utf8_overlong", CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},
        // ED is followed by 80..9F only: each of the three bytes
        // is a maximal ill-formed part of its own.
        DecodeCase{"utf8_encoded_surrogate", CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD",
                   "an encoded surrogate gives two U+FFFD"},
        DecodeCase{"utf8_broken_three_byte_sequence", CP_UTF8, "\xE4\xB8z", u"\uFFFDz"},
        DecodeCase{"utf8_nul_inside", CP_UTF8, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        DecodeCase{"dos_upper_half", 437, "\x80\x82\xB0\xE1\xF8\xFF", u"\u00C7\u00E9\u2591\u00DF\u00B0\u00A0"},
        DecodeCase{"oem_is_437", CP_OEMCP, "\x82", u"\u00E9"},
        DecodeCase{"western", 1252, "\x80\xE9\x9F", u"\u20AC\u00E9\u0178"},
        DecodeCase{"western_undefined_bytes_as_c1_controls", 1252, "\x81\x8D\x8F\x90\x9D",
                   u"\u0081\u008D\u008F\u0090\u009D"},
        DecodeCase{"ansi_is_1252", CP_ACP, "\x80", u"\u20AC"},
        DecodeCase{"japanese_double_byte", 932, "\x82\xA0\x93\xFA\x96\x7B", u"\u3042\u65E5\u672C"},
        DecodeCase{"japanese_half_width_katakana", 932, "\xB1", u"\uFF71"},
        DecodeCase{"japanese_single_bytes_beyond_jis", 932, "\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        // Code page 932's Unicode default character is U+30FB.
        DecodeCase{"japanese_cut_off_lead_byte", 932, "a\x82", u"a\u30FB"},
        DecodeCase{"cyrillic", 1251, "\xC0\xFF", u"\u0410\u044F"}),
    CaseName());

struct EncodeCase {
    const char* what;
    UINT codePage;
    std::u16string units;
    std::string bytes;
    // Not looked at for UTF-8 cases, since the flag cannot be requested there.
    bool usedDefault;
};

class Encoding : public testing::TestWithParam<EncodeCase> {};

TEST_P(Encoding, GivesTheWindowsBytes) {
    const bool unicodeTarget = GetParam().codePage == CP_UTF8;
    // Neither TRUE nor FALSE, so a call that never writes the flag fails whichever value is
    // expected.
    BOOL usedDefault = -1;
    EXPECT_EQ(ToMultiByte(GetParam().codePage, GetParam().units, unicodeTarget ? nullptr : &usedDefault),
              GetParam().bytes);
    if (!unicodeTarget) {
        EXPECT_EQ(usedDefault, GetParam().usedDefault ? TRUE : FALSE);
    }
}

// The default character is put in per UTF-16 unit, so a surrogate pair that 1252 lacks becomes two
// question marks, while UTF-8 joins the pair into one four-byte sequence. A lone surrogate becomes
// EF BF BD, which is U+FFFD in UTF-8. Literals are split before an a because a hex escape takes
// every hex digit that follows and would swallow the letter.
INSTANTIATE_TEST_SUITE_P(CodePages, Encoding,
                         testing::Values(EncodeCase{"utf8_surrogate_pair", CP_UTF8,
                                                    u"\xD83D\xDE00"
                                                    u"a",
                                                    "\xF0\x9F\x98\x80"
                                                    "a",
                                                    false},
                                         EncodeCase{"utf8_lone_surrogate", CP_UTF8,
                                                    u"\xD800"
                                                    u"a\xDC00",
                                                    "\xEF\xBF\xBD"
                                                    "a\xEF\xBF\xBD",
                                                    false},
                                         EncodeCase{"utf8_three_byte", CP_UTF8, u"\u20AC", "\xE2\x82\xAC", false},
                                         EncodeCase{"dos", 437, u"\u00E9\u2591\u00A0", "\x82\xB0\xFF", false},
                                         EncodeCase{"dos_lacks_euro", 437, u"x\u20AC", "x?", true},
                                         EncodeCase{"western", 1252, u"\u20AC\u0081\u00FF", "\x80\x81\xFF", false},
                                         EncodeCase{"western_lacks_hiragana", 1252, u"\u3042", "?", true},
                                         EncodeCase{"pair_gives_one_default_per_unit", 1252,
                                                    u"\xD83D\xDE00"
                                                    u"a",
                                                    "??a", true},
                                         EncodeCase{"lone_surrogate", 1252, u"\xDC00", "?", true},
                                         EncodeCase{"japanese", 932,
                                                    u"\u3042\u65E5"
                                                    u"a\uFF71",
                                                    "\x82\xA0\x93\xFA"
                                                    "a\xB1",
                                                    false},
                                         EncodeCase{"japanese_single_bytes_beyond_jis", 932,
                                                    u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", "\x80\xA0\xFD\xFE\xFF", false},
                                         EncodeCase{"japanese_lacks_hangul", 932, u"\uAC00", "?", true}),
                         CaseName());

// Byte n stands at position n, NUL included, so substr(128) is the upper half.
std::string AllBytes() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

// Holds for 1252 too, although it leaves five bytes undefined: they decode to the C1 controls of
// the same value, as 81 does to U+0081, and encode back from there.
TEST(CodePageRoundTrip, EverySingleByteCodePageByteComesBack) {
    for (UINT codePage : {437u, 1252u}) {
        const std::u16string units = ToWide(codePage, AllBytes());
        // One unit per byte; the round trip below could not show by itself that this holds.
        ASSERT_EQ(units.size(), 256u) << codePage;
        EXPECT_EQ(ToMultiByte(codePage, units), AllBytes()) << codePage;
    }
}

TEST(CodePageRoundTrip, JapaneseTextComesBack) {
    const std::u16string text = u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3001\uFF76\uFF80\uFF76\uFF85 abc";
    const std::string bytes = ToMultiByte(932, text);
    // Nine full-width characters of two bytes, four half-width katakana of one byte, and a space
    // with three letters: 18 + 4 + 4 = 26 bytes.
    EXPECT_EQ(bytes.size(), 9u * 2 + 4 + 4);
    EXPECT_EQ(ToWide(932, bytes), text);
}

#ifndef _WIN32
// The stand-in's own table of code page 437 against the C library's.
TEST(CodePage437, AgreesWithTheSystemsTable) {
    // The byte order is named because plain UTF-16 may put a byte order mark in front, which would
    // shift the units. The output is read directly as char16_t, so it has to match the order of a
    // little-endian machine.
    iconv_t converter = iconv_open("UTF-16LE", "CP437");
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv lacks CP437";
    std::string upperHalf = AllBytes().substr(128);
    std::u16string expected(128, u'\0');
    // iconv advances both pointers and lowers both counts as it works, so it gets variables of its
    // own and the strings keep their start.
    char* in = upperHalf.data();
    std::size_t inLeft = upperHalf.size();
    char* out = reinterpret_cast<char*>(expected.data());
    // Counted in bytes: 128 units take 256.
    std::size_t outLeft = expected.size() * 2;
    // The result -1 also covers a byte that cannot be converted and an output that is too small,
    // so passing means the whole upper half was converted.
    ASSERT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(converter);
    EXPECT_EQ(ToWide(437, AllBytes().substr(128)), expected);
}
#endif

// With a count of -1 the source is read up to its NUL, and the NUL is converted and counted. The
// text has two characters, so it needs 3 units as UTF-16 and, with the second character taking two
// bytes, 4 bytes as UTF-8.
TEST(CodePageSizes, CountMinusOneIncludesTheNul) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3\xA9", -1, nullptr, 0), 3);
    // Filled with a visible character, so a zero at the end can only have been written by the
    // call.
    char16_t units[3] = {u'#', u'#', u'#'};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3\xA9", -1, WinText(units), 3), 3);
    EXPECT_EQ(std::u16string(units, 3), std::u16string(u"a\u00E9\0", 3));

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, WinText(u"a\u00E9"), -1, nullptr, 0, nullptr, nullptr), 4);
    char bytes[4] = {'#', '#', '#', '#'};
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, WinText(u"a\u00E9"), -1, bytes, 4, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("a\xC3\xA9\0", 4));
}

TEST(CodePageSizes, TooSmallBufferFailsWithInsufficientBuffer) {
    char16_t units[2];
    SetLastError(ERROR_SUCCESS);
    // Three units are needed and two are offered. The result is 0, not the number of units that
    // would have fitted.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, WinText(units), 2), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    char bytes[3];
    SetLastError(ERROR_SUCCESS);
    // Each of the two characters takes two bytes in UTF-8, so 4 are needed and 3 offered; the
    // buffer could hold the first character, yet the call still fails.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, WinText(u"\u00E9\u00E9"), 2, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    // The exact size is enough.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, WinText(u"\u00E9"), 1, bytes, 2, nullptr, nullptr), 2);
}

TEST(CodePageDefaults, CallerChosenDefaultCharacterReplaces) {
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    // The letter a exists in 1252 and stays, while U+3042 does not and takes the caller's
    // character instead of the question mark seen in the Encoding cases.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, WinText(u"a\u3042"), 2, bytes, 4, "*", &usedDefault), 2);
    EXPECT_EQ(std::string(bytes, 2), "a*");
    EXPECT_EQ(usedDefault, TRUE);
    EXPECT_EQ(WideCharToMultiByte(437, 0, WinText(u"\u3042"), 1, bytes, 4, "#", &usedDefault), 1);
    EXPECT_EQ(bytes[0], '#');
}

struct FailureCase {
    const char* what;
    // A plain function pointer, so the lambdas of the table can capture nothing; that is why their
    // output buffers stand at namespace scope.
    int (*call)();
    DWORD error;
    const char* wineDiffers = nullptr;
};

class CodePageFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(CodePageFailures, ReturnZeroWithTheWindowsError) {
    SKIP_WHERE_WINE_DIFFERS(GetParam().wineDiffers);
    // Clears an error left by an earlier call, which could otherwise match the expected one by
    // chance.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetParam().call(), 0);
    EXPECT_EQ(GetLastError(), GetParam().error);
}

char narrowBuffer[16];
char16_t wideBuffer[16];

// The remaining arguments of a case are kept valid, so the error can come only from the point its
// name gives. The strict cases use input that converts without the flag: in the Decoding table a
// cut-off C3 gives U+FFFD and a cut-off 82 in code page 932 gives U+30FB, whereas
// MB_ERR_INVALID_CHARS turns both into failures.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, CodePageFailures,
    testing::Values(
        FailureCase{"null_source", [] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, WinText(wideBuffer), 16); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{"zero_count", [] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 0, WinText(wideBuffer), 16); },
                    ERROR_INVALID_PARAMETER},
        // A count is the length or -1 (up to the NUL); nothing else.
        FailureCase{"count_below_minus_one",
                    [] { return MultiByteToWideChar(CP_UTF8, 0, "abc", -2, WinText(wideBuffer), 16); },
                    ERROR_INVALID_PARAMETER, "a count below -1 is taken as -1"},
        FailureCase{"null_output_with_size", [] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 16); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{"negative_output_size",
                    [] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, WinText(wideBuffer), -1); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{"unknown_code_page",
                    [] { return MultiByteToWideChar(12345, 0, "abc", 3, WinText(wideBuffer), 16); },
                    ERROR_INVALID_PARAMETER},
        // Windows documents the UTF-16 code pages as available to managed
        // code only.
        FailureCase{"utf16_is_for_managed_code_only",
                    [] { return MultiByteToWideChar(1200, 0, "a\0", 2, WinText(wideBuffer), 16); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{"unknown_flag", [] { return MultiByteToWideChar(1252, 0x100, "abc", 3, WinText(wideBuffer), 16); },
                    ERROR_INVALID_FLAGS},
        FailureCase{"utf8_takes_no_precomposed",
                    [] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, WinText(wideBuffer), 16); },
                    ERROR_INVALID_FLAGS, "UTF-8 takes any flag"},
        FailureCase{
            "strict_utf8_decoding",
            [] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, WinText(wideBuffer), 16); },
            ERROR_NO_UNICODE_TRANSLATION},
        FailureCase{"strict_932_decoding",
                    [] { return MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x82", 2, WinText(wideBuffer), 16); },
                    ERROR_NO_UNICODE_TRANSLATION},
        FailureCase{"wide_null_source",
                    [] { return WideCharToMultiByte(1252, 0, nullptr, 3, narrowBuffer, 16, nullptr, nullptr); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{"wide_zero_count",
                    [] { return WideCharToMultiByte(1252, 0, WinText(u"abc"), 0, narrowBuffer, 16, nullptr, nullptr); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{
            "wide_unknown_code_page",
            [] { return WideCharToMultiByte(12345, 0, WinText(u"abc"), 3, narrowBuffer, 16, nullptr, nullptr); },
            ERROR_INVALID_PARAMETER},
        FailureCase{"wide_utf16_is_for_managed_code_only",
                    [] { return WideCharToMultiByte(1200, 0, WinText(u"abc"), 3, narrowBuffer, 16, nullptr, nullptr); },
                    ERROR_INVALID_PARAMETER},
        // For UTF-8 both default-character arguments must be null.
        FailureCase{"utf8_with_default_character",
                    [] { return WideCharToMultiByte(CP_UTF8, 0, WinText(u"abc"), 3, narrowBuffer, 16, "?", nullptr); },
                    ERROR_INVALID_PARAMETER, "UTF-8 takes a default character"},
        FailureCase{"utf8_with_used_default_flag",
                    [] {
                        // The text is plain ASCII and needs no default character; the mere
                        // presence of the pointer is what gets the call refused.
                        BOOL used = FALSE;
                        return WideCharToMultiByte(CP_UTF8, 0, WinText(u"abc"), 3, narrowBuffer, 16, nullptr, &used);
                    },
                    ERROR_INVALID_PARAMETER, "UTF-8 takes a used-default flag"},
        // WC_ERR_INVALID_CHARS applies to UTF-8 (and GB18030) only.
        FailureCase{"strict_flag_only_for_utf8",
                    [] {
                        // All three letters exist in 1252, so the failure concerns the flag and
                        // not the text, hence ERROR_INVALID_FLAGS and not
                        // ERROR_NO_UNICODE_TRANSLATION.
                        return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, WinText(u"abc"), 3, narrowBuffer, 16,
                                                   nullptr, nullptr);
                    },
                    ERROR_INVALID_FLAGS, "WC_ERR_INVALID_CHARS is taken with any code page"},
        FailureCase{"strict_utf8_encoding",
                    [] {
                        // The second unit is a high surrogate without its partner. Without the
                        // flag it would be replaced by EF BF BD, as the utf8_lone_surrogate case
                        // shows.
                        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, WinText(u"a\xD800"), 2, narrowBuffer,
                                                   16, nullptr, nullptr);
                    },
                    ERROR_NO_UNICODE_TRANSLATION}),
    CaseName());

}  // namespace
