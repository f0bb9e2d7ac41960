// Item types, lookups and changes: the detected type, setting one, an
// information value, files below a directory, a child by name, extracted
// metadata and hash values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/host_version.h"
#include "tests/xwf/script.h"

namespace xwftest {
namespace {

// Asks XWF_GetItemType for the type's description. The three constants split the call's last
// argument: high bits say which text is wanted, the low 16 bits how many UTF-16 units the buffer
// holds. 536871936 in the expected calls is 0x20000000 plus 1024 units.
constexpr std::uint32_t kDescription = 0x20000000;
// Asks for the category instead, so 1073742848 is 0x40000000 plus the same 1024 units.
constexpr std::uint32_t kCategory = 0x40000000;
constexpr std::uint32_t kBufferUnits = 0xFFFF;

// XWF_GetItemType that writes `description` or `category` as the flags ask,
// never beyond the size in the low 16 bits, and answers `status`.
std::function<void(testhost::Answers&)> ItemType(std::int32_t status, std::u16string description,
                                                 std::u16string category) {
    // Both lambdas capture by value because they outlive this call: the outer one is returned and
    // run later, the inner one is stored in the answers. A reference to the string parameters
    // would dangle by then.
    return [=](testhost::Answers& a) {
        a.GetItemType = [=](std::int32_t, char16_t* buffer, std::uint32_t unitsAndFlags) {
            // The description wins if both flags are set. With neither flag the category is picked
            // here, but the next condition then keeps it from being written.
            const std::u16string& text = (unitsAndFlags & kDescription) != 0 ? description : category;
            // The strict comparison keeps one unit spare beyond the text: with 1024 units, 1023
            // are the longest text written. A longer text is left out whole, not shortened.
            if ((unitsAndFlags & (kDescription | kCategory)) != 0 && text.size() < (unitsAndFlags & kBufferUnits))
                WriteHostText(buffer, text);
            // The status is the same in both calls, so these cases do not tell which of the two
            // calls the binding takes it from.
            return status;
        };
    };
}

// One script call makes two host calls, one for each text, and joins them with the status into a
// tuple. An item ID that is negative or beyond 31 bits is refused before the first of them.
TEST(XwfItemTypes, GetItemTypeAsksForDescriptionAndCategory) {
    const std::vector<std::string> bothCalls = {"XWF_GetItemType(17, ptr, 536871936)",
                                                "XWF_GetItemType(17, ptr, 1073742848)"};
    // A row holds the script, the host calls it should make, the expected result or error, and the
    // setup of the host where it needs one. The row with status 0 has no setup and so shows what
    // the test host answers by itself.
    const std::vector<HostCase> cases = {
        {"xwf.GetItemType(17)", bothCalls, "(3, 'JPEG', 'Pictures')", ItemType(3, u"JPEG", u"Pictures")},
        // The status passes untranslated, whatever reading of the codes holds.
        {"xwf.GetItemType(17)", bothCalls, "(6, 'ZIP', 'Archives/Backup')", ItemType(6, u"ZIP", u"Archives/Backup")},
        {"xwf.GetItemType(17)", bothCalls, "(-1, '', '')", ItemType(-1, u"", u"")},
        {"xwf.GetItemType(17)", bothCalls, "(0, '', '')"},
        // A host that fills the buffers: each text ends with its buffer.
        {"[len(text) for text in xwf.GetItemType(17)[1:]]", bothCalls, "[1024, 1024]",
         [](testhost::Answers& a) {
             a.GetItemType = [](std::int32_t, char16_t* buffer, std::uint32_t unitsAndFlags) {
                 // Fills the buffer to its last unit and leaves no NUL. The expected length of
                 // 1024 holds only if the binding bounds the text by the buffer's size; a search
                 // for the terminator alone would run past the end.
                 std::fill_n(buffer, unitsAndFlags & kBufferUnits, u't');
                 return 2;
             };
         }},
        {"xwf.GetItemType(-1)", {}, "SystemError"},
        {"xwf.GetItemType(2**31)", {}, "OverflowError"},
        {"xwf.GetItemType()", {}, "TypeError: GetItemType expected 1 argument, got 0"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// XWF_GetItemType that answers `answer` when asked for the consistency
// (0x80000000 and no text flag), and -9 for anything else.
std::function<void(testhost::Answers&)> Consistency(std::int32_t answer) {
    return [=](testhost::Answers& a) {
        // The whole argument is compared below, so a request that also carries a text flag or
        // another buffer size gets -9. The second byte of -9 is 0xFF, which cannot pass for the
        // expected 0 to 3.
        a.GetItemType = [=](std::int32_t, char16_t* buffer, std::uint32_t unitsAndFlags) {
            // The host may write a short type name when no text is asked for.
            if ((unitsAndFlags & kBufferUnits) > 3) WriteHostText(buffer, u"jpg");
            return unitsAndFlags == (0x80000000u | 1024u) ? answer : -9;
        };
    };
}

// The result is bits 8 to 15 of the answer: 0x0206 gives 2, and the low byte 6 is dropped. An
// answer of -1 comes out as -1, not as the 255 that its second byte would be if read unsigned.
TEST(XwfItemTypes, FileFormatConsistencyIsTheResultsSecondByte) {
    // 2147484672 is 0x80000000 plus 1024: a real buffer is handed over although no text is asked
    // for, since the host may write into it all the same.
    const std::vector<std::string> call = {"XWF_GetItemType(17, ptr, 2147484672)"};
    const std::vector<HostCase> cases = {
        {"xwf.GetFileFormatConsistency(17)", call, "1", Consistency(0x0103)},
        {"xwf.GetFileFormatConsistency(17)", call, "2", Consistency(0x0206)},
        {"xwf.GetFileFormatConsistency(17)", call, "3", Consistency(0x0304)},
        // A host before v19.3 leaves the byte 0: unknown.
        {"xwf.GetFileFormatConsistency(17)", call, "0", Consistency(3)},
        {"xwf.GetFileFormatConsistency(17)", call, "-1", Consistency(-1)},
        {"xwf.GetFileFormatConsistency(-17)", {}, "SystemError"},
        {"xwf.GetFileFormatConsistency()", {}, "TypeError: GetFileFormatConsistency expected 1 argument, got 0"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// A host of `version` (× 100) whose XWF_SetItemType answers `answer`.
std::function<void(testhost::Answers&)> SetTypeOnHost(std::uint32_t version, std::int32_t answer) {
    return [=](testhost::Answers& a) {
        // The version sits in the high 16 bits: 2130 gives 0x08520509. The non-zero low half shows
        // whether the binding drops it before comparing. Recording belongs to the setup so that
        // each row can have a version of its own.
        host::RecordHostVersion(version << 16 | 0x0509);  // with a service release and a language
        a.SetItemType = [=](std::int32_t, const char16_t*, std::int32_t) { return answer; };
    };
}

// The script sees three results: True or False where the answer can be relied on, None where it
// cannot. The host call is made in either case. Versions 2129 and 2130, both answering 0, mark the
// border: the first gives None, the second False.
TEST(XwfItemTypes, SetItemTypeTellsSuccessOnlyFromVersion21Point3) {
    const std::string call = "XWF_SetItemType(17, \"JPEG\", 2)";
    const std::vector<HostCase> cases = {
        {"xwf.SetItemType(17, 'JPEG', 2)", {call}, "True", SetTypeOnHost(2130, 1)},
        // One host answered -1 for success: any non-zero value is.
        {"xwf.SetItemType(17, 'JPEG', 2)", {call}, "True", SetTypeOnHost(2140, -1)},
        {"xwf.SetItemType(17, 'JPEG', 2)", {call}, "False", SetTypeOnHost(2130, 0)},
        // Before 21.3 the answer means nothing and is not read.
        {"xwf.SetItemType(17, 'JPEG', 2)", {call}, "None", SetTypeOnHost(2120, 1)},
        {"xwf.SetItemType(17, 'JPEG', 2)", {call}, "None", SetTypeOnHost(2129, 0)},
        {"xwf.SetItemType(17, '', -1)", {"XWF_SetItemType(17, \"\", -1)"}, "True", SetTypeOnHost(2200, 7)},
        {"xwf.SetItemType(17, 5, 3)", {}, "TypeError"},
        {"xwf.SetItemType(17, 'JPEG')", {}, "TypeError: SetItemType expected 3 arguments, got 2"},
        {"xwf.SetItemType(-3, 'JPEG', 3)", {}, "SystemError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
    // The version is recorded by a function of its own, not in the answers, so it is put back to 0
    // here. Otherwise the one a row above recorded could carry over into later tests.
    host::RecordHostVersion(0);
}

// Covers argument conversion and the way answers come back. The item ID and the value are checked
// before the infoType: 3 cannot be set, as the next test shows, yet the rows with 2**63 and with
// item -1 expect OverflowError and SystemError, not the ValueError about flags.
TEST(XwfItemChanges, InformationFilesBelowAndChildrenByName) {
    // Makes a setup whose XWF_SetItemInformation gives a fixed answer. With 0 the call still
    // reaches the host, and the script gets False.
    const auto tookIt = [](std::int32_t answer) {
        return [answer](testhost::Answers& a) {
            a.SetItemInformation = [answer](std::int32_t, std::int32_t, std::int64_t) { return answer; };
        };
    };
    // 2**60 shows that the value travels as 64 bits; 2**63 is one more than a signed 64-bit
    // integer holds. FindItem with two arguments passes 0 for both of the others, and -1 for no
    // match goes back to the script as a plain number, not as an error.
    const std::vector<HostCase> cases = {
        {"xwf.SetItemInformation(17, 33, 2**60)",
         {"XWF_SetItemInformation(17, 33, 1152921504606846976)"},
         "False",
         tookIt(0)},
        {"xwf.SetItemInformation(17, 3, 2**63)", {}, "OverflowError"},
        {"xwf.SetItemInformation(17, '3', 1)", {}, "TypeError"},
        {"xwf.SetItemInformation(-1, 3, 1)", {}, "SystemError"},
        {"xwf.GetFileCount(5)",
         {"XWF_GetFileCount(5)"},
         "12",
         [](testhost::Answers& a) { a.GetFileCount = [](std::int32_t) { return 12u; }; }},
        // The host's -1 arrives unsigned and leaves signed.
        {"xwf.GetFileCount(5)",
         {"XWF_GetFileCount(5)"},
         "-1",
         [](testhost::Answers& a) { a.GetFileCount = [](std::int32_t) { return 0xFFFFFFFFu; }; }},
        {"xwf.GetFileCount(-5)", {}, "SystemError"},
        {"xwf.FindItem(5, 'a.txt')",
         {"XWF_FindItem1(5, \"a.txt\", 0, 0)"},
         "-1",
         [](testhost::Answers& a) {
             a.FindItem1 = [](std::int32_t, const char16_t*, std::uint32_t, std::int32_t) { return -1; };
         }},
        {"xwf.FindItem(5, 'A.TXT', 1, 9)",
         {"XWF_FindItem1(5, \"A.TXT\", 1, 9)"},
         "11",
         [](testhost::Answers& a) {
             a.FindItem1 = [](std::int32_t, const char16_t*, std::uint32_t, std::int32_t) { return 11; };
         }},
        {"xwf.FindItem(5, 'a', 1, 9, 0)", {}, "TypeError: FindItem expected at most 4 arguments, got 5"},
        {"xwf.FindItem(5, b'a')", {}, "TypeError"},
        {"xwf.FindItem(5, 'a', 0, 2**31)", {}, "OverflowError"},
        {"xwf.FindItem(-1, 'a')", {}, "SystemError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// The binding keeps its own list of what may be set: 2, 4, 32 to 37, and the flags through 64 and
// 65. The rows with 31, 38 and 66 test just outside these ranges, so a change to the list must
// move them too.
TEST(XwfItemChanges, SetItemInformationWritesOnlyWhatTheHostTakes) {
    // Answers 1 whatever the infoType, so a refusal below can come only from the binding. The
    // refused rows carry this setup as well: had the call gone through, the result would be True.
    const auto tookIt = [](testhost::Answers& a) {
        a.SetItemInformation = [](std::int32_t, std::int32_t, std::int64_t) { return 1; };
    };
    const std::string flagsMessage = "ValueError: flags are set with infoType 64 and cleared with 65";
    // The long row sets every permitted flag bit at once: together they are 0x1474BF, or 1340607.
    // A refusal names just the bits outside that mask, so 0x800 | 0x20 reports 0x800, and -1
    // reports 0xffffffffffeb8b40, the 64-bit complement of the mask.
    const std::vector<HostCase> cases = {
        // Flags: set through 64, cleared through 65.
        {"xwf.SetItemInformation(17, 64, 0x20)", {"XWF_SetItemInformation(17, 64, 32)"}, "True", tookIt},
        {"xwf.SetItemInformation(17, 65, 0x30)", {"XWF_SetItemInformation(17, 65, 48)"}, "True", tookIt},
        {"xwf.SetItemInformation(17, 64, 0x400)", {"XWF_SetItemInformation(17, 64, 1024)"}, "True", tookIt},
        {"xwf.SetItemInformation(17, 64, 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x80 | 0x400 | 0x1000 | 0x2000 | "
         "0x4000 | 0x40000 | 0x100000)",
         {"XWF_SetItemInformation(17, 64, 1340607)"},
         "True",
         tookIt},
        {"xwf.SetItemInformation(17, 65, 0)", {"XWF_SetItemInformation(17, 65, 0)"}, "True", tookIt},
        // Values: attributes, deletion status, the six times.
        {"xwf.SetItemInformation(17, 2, 0x21)", {"XWF_SetItemInformation(17, 2, 33)"}, "True", tookIt},
        {"xwf.SetItemInformation(17, 4, 1)", {"XWF_SetItemInformation(17, 4, 1)"}, "True", tookIt},
        {"xwf.SetItemInformation(17, 32, 5)", {"XWF_SetItemInformation(17, 32, 5)"}, "True", tookIt},
        {"xwf.SetItemInformation(17, 37, 5)", {"XWF_SetItemInformation(17, 37, 5)"}, "True", tookIt},
        // Refused without a host call.
        {"xwf.SetItemInformation(17, 3, 0x20)", {}, flagsMessage, tookIt},
        {"xwf.SetItemInformation(17, 64, 0x40)", {}, "ValueError: flag bits 0x40 are not item flags", tookIt},
        {"xwf.SetItemInformation(17, 65, 0x800 | 0x20)", {}, "ValueError: flag bits 0x800 are not", tookIt},
        {"xwf.SetItemInformation(17, 64, 2**40)", {}, "ValueError: flag bits 0x10000000000 are not", tookIt},
        {"xwf.SetItemInformation(17, 64, -1)", {}, "ValueError: flag bits 0xffffffffffeb8b40 are not", tookIt},
        {"xwf.SetItemInformation(17, 1, 5)", {}, "ValueError: infoType 1 cannot be set", tookIt},
        {"xwf.SetItemInformation(17, 5, 0)", {}, "ValueError: infoType 5 cannot be set", tookIt},
        {"xwf.SetItemInformation(17, 31, 0)", {}, "ValueError: infoType 31 cannot be set", tookIt},
        {"xwf.SetItemInformation(17, 38, 0)", {}, "ValueError: infoType 38 cannot be set", tookIt},
        {"xwf.SetItemInformation(17, 66, 0)", {}, "ValueError: infoType 66 cannot be set", tookIt},
        {"xwf.SetItemInformation(17, -1, 0)", {}, "ValueError: infoType -1 cannot be set", tookIt},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// Left out, howToAdd goes to the host as 0. The answer becomes a bool: the first row has no setup
// and gives False, the second gets 1 and gives True.
TEST(XwfItemChanges, ExtractedMetadataIsAddedAsTheScriptSays) {
    const std::vector<HostCase> cases = {
        {"xwf.AddExtractedMetadata(17, 'Author: Ann')", {"XWF_AddExtractedMetadata(17, \"Author: Ann\", 0)"}, "False"},
        {"xwf.AddExtractedMetadata(17, 'Pages: 3', 2)",
         {"XWF_AddExtractedMetadata(17, \"Pages: 3\", 2)"},
         "True",
         [](testhost::Answers& a) {
             a.AddExtractedMetadata = [](std::int32_t, const char16_t*, std::uint32_t) { return 1; };
         }},
        // Unlike AddComment, a howToAdd that is not an int is refused.
        {"xwf.AddExtractedMetadata(17, 'x', '2')", {}, "TypeError"},
        {"xwf.AddExtractedMetadata(17, None)", {}, "TypeError"},
        {"xwf.AddExtractedMetadata(-17, 'x')", {}, "SystemError"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

// A volume snapshot whose primary and secondary hash types are `primary` and
// `secondary`, and an XWF_SetHashValue that takes a hash only when it is
// the bytes 0x00 0x11 ... of the type's length followed by zeros.
std::function<void(testhost::Answers&)> HashTypes(std::int64_t primary, std::int64_t secondary) {
    return [=](testhost::Answers& a) {
        // Property 20 is the primary hash type and 21 the secondary, matching hashType 1 and 2 in
        // the script. Other properties would also get the secondary type, so the expected call
        // lists are what pin the number.
        a.GetVSProp = [=](std::int32_t property, void*) { return property == 20 ? primary : secondary; };
        a.SetHashValue = [=](std::int32_t, void* hash, std::uint32_t which) {
            // In this host type 7 means 16 bytes and any other type 20, which is enough for the
            // types 7 and 8 used with it.
            const std::size_t length = (which == 1 ? primary : secondary) == 7 ? 16 : 20;
            std::array<std::uint8_t, 256> expected{};
            // The cast keeps the low byte: index 15 gives 0xFF, index 16 gives 0x110 and so 0x10.
            // That is why the 20-byte hash in the test ends in 10213243.
            for (std::size_t i = 0; i < length; ++i) expected[i] = static_cast<std::uint8_t>(i * 0x11);
            // Compares 256 bytes, not just the hash. The binding must therefore hand over a buffer
            // of at least that size with zeros after the hash; with a smaller one this comparison
            // would read past its end.
            return std::memcmp(hash, expected.data(), expected.size()) == 0 ? 1 : 0;
        };
    };
}

// The order of the checks shows in the call lists. A wrong hashType, bad hexadecimal or a wrong
// Python type is refused with no host call; the length can be judged only after XWF_GetVSProp has
// given the type, so those refusals list that one call.
TEST(XwfItemChanges, SetHashValueHandsOverExactlyTheSnapshotsLength) {
    // Upper-case digits here and lower-case ones in the next string: both are accepted.
    const std::string md5 = "'00112233445566778899AABBCCDDEEFF'";
    const std::string sha1 = "'00112233445566778899aabbccddeeff10213243'";
    const std::vector<HostCase> cases = {
        {"xwf.SetHashValue(17, 1, " + md5 + ")",
         {"XWF_GetVSProp(20, null)", "XWF_SetHashValue(17, ptr, 1)"},
         "True",
         HashTypes(7, 8)},
        {"xwf.SetHashValue(17, 2, " + sha1 + ")",
         {"XWF_GetVSProp(21, null)", "XWF_SetHashValue(17, ptr, 2)"},
         "True",
         HashTypes(7, 8)},
        // A length that is not the snapshot's never reaches the host.
        {"xwf.SetHashValue(17, 1, " + sha1 + ")",
         {"XWF_GetVSProp(20, null)"},
         "ValueError: the hash has 20 bytes; hash type 7 takes 16",
         HashTypes(7, 8)},
        {"xwf.SetHashValue(17, 1, " + md5 + ")",
         {"XWF_GetVSProp(20, null)"},
         "ValueError: the volume snapshot's hash type 0 has no known length",
         HashTypes(0, 8)},
        {"xwf.SetHashValue(17, 3, " + md5 + ")", {}, "ValueError: hashType must be 1 or 2, not 3", HashTypes(7, 8)},
        {"xwf.SetHashValue(17, 1, 'z' * 32)", {}, "ValueError: the hash must be hexadecimal", HashTypes(7, 8)},
        {"xwf.SetHashValue(17, 1, '0' * 31)", {}, "ValueError: the hash must be hexadecimal", HashTypes(7, 8)},
        {"xwf.SetHashValue(17, 1, bytes(16))", {}, "TypeError", HashTypes(7, 8)},
        {"xwf.SetHashValue(-17, 1, " + md5 + ")", {}, "SystemError", HashTypes(7, 8)},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

}  // namespace
}  // namespace xwftest
