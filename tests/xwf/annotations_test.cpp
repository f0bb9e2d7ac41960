// Item annotations: report tables, comments, metadata, hash set
// associations and hash values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

// Each row pairs a Python expression with the host calls it must cause, the expected result or
// error, and optionally a function that installs host answers. An empty call list means the
// expression must be settled before the host is reached, as with the overflowing 2**32.
TEST(XwfAnnotations, ReportTablesAndComments) {
    // Integer arguments reach the host as unsigned 32-bit values, so -1 arrives as 4294967295.
    // AddComment turns the host's number into a bool (5 becomes True), while AddToReportTable
    // hands it back unchanged.
    const std::vector<HostCase> cases = {
        {"xwf.GetReportTableAssocs(17)",
         {"XWF_GetReportTableAssocs(17, ptr, 2048)"},
         "'Pictures, Notable'",
         [](testhost::Answers& a) {
             // The answer 2 does not show up in the expected result: the text comes from the
             // buffer alone.
             a.GetReportTableAssocs = [](std::int32_t, char16_t* buffer, std::int32_t) {
                 WriteHostText(buffer, u"Pictures, Notable");
                 return 2;
             };
         }},
        {"xwf.GetReportTableAssocs(17)", {"XWF_GetReportTableAssocs(17, ptr, 2048)"}, "''"},
        {"len(xwf.GetReportTableAssocs(17))",
         {"XWF_GetReportTableAssocs(17, ptr, 2048)"},
         "2048",
         [](testhost::Answers& a) {
             a.GetReportTableAssocs = [](std::int32_t, char16_t* buffer, std::int32_t units) {
                 // Fills all 2048 units and leaves no NUL, so the text has to end at the buffer's
                 // capacity. The answer 0 must not shorten it either.
                 std::fill_n(buffer, units, u'r');
                 return 0;
             };
         }},
        // The optional third argument: absent or not an int gives 0; bool is an int.
        {"xwf.AddToReportTable(17, 'Pictures')",
         {"XWF_AddToReportTable(17, \"Pictures\", 0)"},
         "-3",
         [](testhost::Answers& a) {
             // A negative answer is passed through to Python as it is, not turned into an
             // exception or None.
             a.AddToReportTable = [](std::int32_t, const char16_t*, std::uint32_t) { return -3; };
         }},
        {"xwf.AddToReportTable(17, 'P', 2)", {"XWF_AddToReportTable(17, \"P\", 2)"}, "0"},
        {"xwf.AddToReportTable(17, 'P', '2')", {"XWF_AddToReportTable(17, \"P\", 0)"}, "0"},
        {"xwf.AddToReportTable(17, 'P', -1)", {"XWF_AddToReportTable(17, \"P\", 4294967295)"}, "0"},
        {"xwf.AddToReportTable(17, 'P', 2**32)", {}, "OverflowError"},
        {"xwf.AddComment(17, 'seen')", {"XWF_AddComment(17, \"seen\", 0)"}, "False"},
        {"xwf.AddComment(17, 'seen', '1')", {"XWF_AddComment(17, \"seen\", 0)"}, "False"},
        {"xwf.AddComment(17, 'seen', 1.0)", {"XWF_AddComment(17, \"seen\", 0)"}, "False"},
        {"xwf.AddComment(17, 'seen', True)",
         {"XWF_AddComment(17, \"seen\", 1)"},
         "True",
         [](testhost::Answers& a) { a.AddComment = [](std::int32_t, const char16_t*, std::uint32_t) { return 5; }; }},
        {"xwf.AddComment(17, 'seen', 2**31)", {}, "OverflowError"},
        {"xwf.AddComment(17, 7)", {}, "TypeError"},
        {"xwf.GetComment(17)",
         {"XWF_GetComment(17)"},
         "'first\\nsecond'",
         [](testhost::Answers& a) { a.GetComment = [](std::int32_t) { return u"first\nsecond"; }; }},
        {"xwf.GetComment(17)", {"XWF_GetComment(17)"}, "''"},
        {"xwf.GetExtractedMetadata(17)",
         {"XWF_GetExtractedMetadata(17)"},
         "'Author: Ann'",
         [](testhost::Answers& a) { a.GetExtractedMetadata = [](std::int32_t) { return u"Author: Ann"; }; }},
        {"xwf.GetExtractedMetadata(17)", {"XWF_GetExtractedMetadata(17)"}, "''"},
    };
    // Rows without a setup expect the default answer even right after a row that installed its
    // own, so answers must not carry over from one check to the next.
    for (const HostCase& testCase : cases) Check(testCase);
}

// The capacity starts at 100 units and doubles while the host reports that it needs more, up to
// 1600. For a need of 301 the calls offer 100, 200 and 400: the buffer does not jump straight to
// the size the host named.
TEST(XwfAnnotations, HashSetAssocsBufferGrowsUntilTheListFits) {
    // The host needs `units` units (its NUL included) and answers how many.
    const auto needs = [](std::int32_t units) {
        // The count is captured by value in both lambdas because they run after needs has
        // returned. It must be at least 1, since the fitting branch writes the NUL at units - 1.
        return [units](testhost::Answers& a) {
            a.GetHashSetAssocs = [units](std::int32_t, char16_t* buffer, std::int32_t capacity) {
                // Too small: the buffer is filled with 'x' and no NUL, and the answer exceeds the
                // capacity, which is the signal to retry. The different letter tells cut-off text
                // from the complete 'h' text.
                if (units > capacity) {
                    std::fill_n(buffer, capacity, u'x');
                    return units;
                }
                // It fits: the answer now leaves out the NUL. With 100 units needed, 99 letters
                // and the NUL fill the first buffer exactly, the answer is 99, and no second call
                // may follow.
                std::fill_n(buffer, units - 1, u'h');
                buffer[units - 1] = u'\0';
                return units - 1;
            };
        };
    };
    // In the last row the host still answers 5000 at 1600 units, yet no sixth call is expected and
    // the result is 1600 'x' characters.
    const std::vector<HostCase> cases = {
        {"xwf.GetHashSetAssocs(17)", {"XWF_GetHashSetAssocs(17, ptr, 100)"}, "''"},
        {"len(xwf.GetHashSetAssocs(17))", {"XWF_GetHashSetAssocs(17, ptr, 100)"}, "99", needs(100)},
        {"len(xwf.GetHashSetAssocs(17))",
         {"XWF_GetHashSetAssocs(17, ptr, 100)", "XWF_GetHashSetAssocs(17, ptr, 200)",
          "XWF_GetHashSetAssocs(17, ptr, 400)"},
         "300",
         needs(301)},
        // At 1600 units the text is taken as the host left it.
        {"xwf.GetHashSetAssocs(17) == 'x' * 1600",
         {"XWF_GetHashSetAssocs(17, ptr, 100)", "XWF_GetHashSetAssocs(17, ptr, 200)",
          "XWF_GetHashSetAssocs(17, ptr, 400)", "XWF_GetHashSetAssocs(17, ptr, 800)",
          "XWF_GetHashSetAssocs(17, ptr, 1600)"},
         "True",
         needs(5000)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// XWF_GetHashValue that checks the requested type in the buffer's first four
// bytes (little-endian) and writes the bytes 0x01 0xAB 0x02 0x03 ... 0x20.
std::function<void(testhost::Answers&)> Hash(std::int64_t typeCode, std::int32_t result = 1) {
    // The same type code answers for whichever property is asked, so a row's call list is what
    // proves that type 1 reads property 20 and type 2 property 21.
    return [typeCode, result](testhost::Answers& a) {
        a.GetHashValue = [result](std::int32_t, void* buffer) {
            auto* bytes = static_cast<std::uint8_t*>(buffer);
            std::uint32_t requested = 0;
            // The request has to be read before the loop below, which overwrites the same four
            // bytes.
            std::memcpy(&requested, bytes, 4);
            // Answering 0 here means a wrongly passed type shows up as None instead of a plausible
            // hash.
            if (requested != 1 && requested != 2 && (requested < 256 || requested > 259)) return 0;
            // Writes 32 bytes whatever the type code, so the caller's buffer must hold at least
            // that many, and shorter hashes must be cut by the caller.
            for (std::size_t i = 0; i < 32; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
            // Puts letters into the second byte, so even a two-byte result such as '01ab' shows
            // whether the hex is lowercase.
            bytes[1] = 0xAB;
            // With a result of 0 the bytes are already written, so the caller must go by the
            // answer and not by the buffer.
            return result;
        };
        a.GetVSProp = [typeCode](std::int32_t, void*) { return typeCode; };
    };
}

// The hash is fetched first, and the type code is asked for only after a nonzero answer for type 1
// or 2. Arguments are converted before the item number is judged: -1 alone gives None, but -1 with
// 2**31 raises OverflowError.
TEST(XwfAnnotations, HashValueIsLowercaseHexOfTheCodesLength) {
    // Two digits stand for one byte, so the substr lengths 32, 40 and 48 are hashes of 16, 20 and
    // 24 bytes, and the full string is 32 bytes.
    const std::string digits256 =
        "01ab0304"
        "05060708"
        "090a0b0c"
        "0d0e0f10"
        "11121314"
        "15161718"
        "191a1b1c"
        "1d1e1f20";
    const std::vector<HostCase> cases = {
        {"xwf.GetHashValue(17, 1)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"}, "'01'", Hash(1)},
        {"xwf.GetHashValue(17, 1)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"}, "'01ab'", Hash(2)},
        {"xwf.GetHashValue(17, 2)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(21, null)"}, "'01ab'", Hash(5)},
        {"xwf.GetHashValue(17, 1)",
         {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"},
         "'" + digits256.substr(0, 32) + "'",
         Hash(7)},
        {"xwf.GetHashValue(17, 2)",
         {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(21, null)"},
         "'" + digits256.substr(0, 40) + "'",
         Hash(8)},
        {"xwf.GetHashValue(17, 1)",
         {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"},
         "'" + digits256 + "'",
         Hash(9)},
        {"xwf.GetHashValue(17, 1)",
         {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"},
         "'" + digits256.substr(0, 48) + "'",
         Hash(18)},
        // Codes without a known length give "".
        {"xwf.GetHashValue(17, 1)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"}, "''", Hash(0)},
        {"xwf.GetHashValue(17, 1)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"}, "''", Hash(19)},
        {"xwf.GetHashValue(17, 2)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(21, null)"}, "''", Hash(-1)},
        // Types 256 to 259: the host is asked, the length is not known.
        {"xwf.GetHashValue(17, 257)", {"XWF_GetHashValue(17, ptr)"}, "''", Hash(9)},
        {"xwf.GetHashValue(17, 259)", {"XWF_GetHashValue(17, ptr)"}, "''", Hash(9)},
        // No hash: None.
        {"xwf.GetHashValue(17, 1)", {"XWF_GetHashValue(17, ptr)"}, "None", Hash(9, 0)},
        {"xwf.GetHashValue(17, 256)", {"XWF_GetHashValue(17, ptr)"}, "None", Hash(9, 0)},
        {"xwf.GetHashValue(17, 3)", {}, "None", Hash(9)},
        {"xwf.GetHashValue(17, 255)", {}, "None", Hash(9)},
        {"xwf.GetHashValue(17, 260)", {}, "None", Hash(9)},
        {"xwf.GetHashValue(17, -1)", {}, "None", Hash(9)},
        {"xwf.GetHashValue(-1, 1)", {}, "None", Hash(9)},
        {"xwf.GetHashValue(17, '1')", {}, "TypeError", Hash(9)},
        {"xwf.GetHashValue(-1, 2**31)", {}, "OverflowError", Hash(9)},
        {"xwf.GetHashValue(17)", {}, "TypeError: GetHashValue expected 2 arguments, got 1", Hash(9)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// Hash gives both properties one code, so this test needs differing codes to show that each length
// follows its own property.
TEST(XwfAnnotations, EachHashTakesTheLengthOfItsOwnType) {
    // MD5 as the primary hash (code 7), SHA-1 as the secondary (code 8).
    auto md5AndSha1 = [](testhost::Answers& a) {
        // Installs the byte writer along with a code of 0; the next line must come after it to
        // replace that code, which would otherwise yield an empty string.
        Hash(0)(a);
        a.GetVSProp = [](std::int32_t property, void*) -> std::int64_t { return property == 20 ? 7 : 8; };
    };
    // Forty digits are the 20 bytes of the secondary hash; the primary takes the first 32 digits
    // of the same bytes.
    const std::string digits = "01ab030405060708090a0b0c0d0e0f1011121314";
    Check({"xwf.GetHashValue(17, 1)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(20, null)"},
           "'" + digits.substr(0, 32) + "'", md5AndSha1});
    // A length taken from property 20 would cut this result to 32 digits.
    Check({"xwf.GetHashValue(17, 2)", {"XWF_GetHashValue(17, ptr)", "XWF_GetVSProp(21, null)"}, "'" + digits + "'",
           md5AndSha1});
}

}  // namespace
}  // namespace xwftest
