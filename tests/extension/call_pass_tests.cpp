// Every host call reaches every listed script with its arguments rendered as
// Python numbers (and the hit text as a string).
#include <cstring>

#include "tests/extension/script_host_fixture.h"
#include "tests/support/case_name.h"

namespace {

TEST_F(ScriptHost, EveryEntryPointReachesTheScriptWithItsArguments) {
    scripts.Write("hits.py", testhost::RecordingScript());
    testhost::WriteScriptList({(scripts.path() / "hits.py").string()});

    // The script sees only the upper half of the first argument, 20, and not the 300 below it. The
    // second argument has all bits set and must stay unsigned, arriving as 4294967295.
    EXPECT_EQ(quillon.Init((20u << 16) | 300u, 0xFFFFFFFFu, Handle(777), nullptr), 1);
    EXPECT_EQ(quillon.Prepare(Handle(5), Handle(6), 0xFFFFFFFFu, nullptr), 1);
    EXPECT_EQ(quillon.ProcessItem(17, nullptr), 0);
    // The same bit pattern as an item number is signed and arrives as -1.
    EXPECT_EQ(quillon.ProcessItem(static_cast<std::int32_t>(0xFFFFFFFFu), nullptr), 0);
    EXPECT_EQ(quillon.ProcessItemEx(-1, Handle(5), nullptr), 0);
    // Handles are rendered as signed 64-bit numbers, so the top bit alone gives the smallest
    // value, -9223372036854775808, and all bits set give -1.
    EXPECT_EQ(quillon.Finalize(Handle(0x8000000000000000u), Handle(0), 2, Handle(0xFFFFFFFFFFFFFFFFu)), 0);
    EXPECT_EQ(quillon.Done(Handle(0x8000000000000001u)), 0);

    EXPECT_EQ(LoggedCalls(), (std::vector<std::string>{
                                 "('XT_Init', 20, 4294967295, 777, 0)",
                                 "('XT_Prepare', 5, 6, 4294967295, 0)",
                                 "('XT_ProcessItem', 17, 0)",
                                 "('XT_ProcessItem', -1, 0)",
                                 "('XT_ProcessItemEx', -1, 5, 0)",
                                 "('XT_Finalize', -9223372036854775808, 0, 2, -1)",
                                 "('XT_Done', -9223372036854775807)",
                             }));
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

// The script raises in XT_Prepare, returns -1 from XT_ProcessItem and does not define the other
// functions called here. The host still gets 1 from Prepare and 0 from the rest, so a script
// cannot steer it through return values.
TEST_F(ScriptHost, ResultsAreFixedWhateverTheScriptsDo) {
    ASSERT_EQ(StartWith("broken.py", "def XT_Prepare(*a):\n    raise RuntimeError('no')\n"
                                     "def XT_ProcessItem(*a):\n    return -1\n"),
              1);
    EXPECT_EQ(quillon.Prepare(nullptr, nullptr, 1, nullptr), 1);
    EXPECT_EQ(quillon.ProcessItem(1, nullptr), 0);
    EXPECT_EQ(quillon.ProcessItemEx(1, nullptr, nullptr), 0);
    EXPECT_EQ(quillon.Finalize(nullptr, nullptr, 1, nullptr), 0);
    EXPECT_EQ(quillon.Done(nullptr), 0);
}

TEST_F(ScriptHost, WithoutScriptsNothingRunsAndResultsStay) {
    testhost::RemoveScriptList();
    ASSERT_EQ(quillon.Start(), 1);
    SearchHitInfo hit{40, 1, 0, 0, "x", 0, 1, 0, 0};
    EXPECT_EQ(quillon.Prepare(nullptr, nullptr, 1, nullptr), 1);
    EXPECT_EQ(quillon.ProcessItem(1, nullptr), 0);
    EXPECT_EQ(quillon.ProcessSearchHit(&hit), 0);
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

// The length is given apart from the bytes because some cases contain nulls, where the end of the
// C string would not be the end of the hit.
struct HitCase {
    const char* name;
    const char* bytes;
    std::uint16_t length;
    const char* received;  // the hit text argument as the script's repr() shows it
};

class SearchHits : public ScriptHost, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SearchHits, TheScriptReceivesTheFilteredHitText) {
    const HitCase& hitCase = GetParam();
    ASSERT_EQ(StartWith("hits.py", testhost::RecordingScript()), 1);
    SearchHitInfo hit{40, 127, 512, 600, hitCase.bytes, 2, hitCase.length, 3, 0};
    EXPECT_EQ(quillon.ProcessSearchHit(&hit), 0);
    quillon.Done(nullptr);
    // The length argument is expected as the host gave it, not as the length of the filtered text:
    // rock'n'roll arrives as nine characters but still with 11.
    const std::string expected = std::string("('XT_ProcessSearchHit', 40, 127, 512, 600, ") + hitCase.received +
                                 ", 2, " + std::to_string(hitCase.length) + ", 3, 0)";
    EXPECT_EQ(LoggedCallsTo("XT_ProcessSearchHit"), std::vector<std::string>{expected});
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

// The received texts are in repr() form, so one backslash in the hit appears as two there and as
// four in the C++ literal. UTF-16 text yields just its first character because the zero high byte
// already ends it. The null case has a length of 5 to show that the pointer is checked before the
// length is used.
INSTANTIATE_TEST_SUITE_P(
    Filter, SearchHits,
    ::testing::Values(HitCase{"apostrophes_dropped", "rock'n'roll", 11, "'rocknroll'"},
                      HitCase{"control_byte_ends_it", "abc\tdef", 7, "'abc'"},
                      HitCase{"byte_from_0x80_ends_it", "caf\xe9s", 5, "'caf'"},
                      HitCase{"utf16_gives_first_character", "a\0b\0c\0", 6, "'a'"},
                      HitCase{"zero_byte_ends_it", "abc\0zzz", 7, "'abc'"},
                      HitCase{"backslash_arrives_as_it_stands", "C:\\temp", 7, "'C:\\\\temp'"},
                      HitCase{"trailing_backslash", "end\\", 4, "'end\\\\'"},
                      HitCase{"double_quote_kept", "say \"hi\"", 8, "'say \"hi\"'"},
                      HitCase{"length_zero", "ignored", 0, "''"},
                      HitCase{"null_text", nullptr, 5, "''"}),
    testhost::CaseName());

TEST_F(ScriptHost, SearchHitFieldsAreRenderedWithTheirWidths) {
    ASSERT_EQ(StartWith("hits.py", testhost::RecordingScript()), 1);
    // Each field holds a limit of its type: -1 for the signed 32-bit ones, both ends of the signed
    // 64-bit range, and 65535 for the 16-bit ones, which would arrive as -1 if they were taken as
    // signed. The text length stays 1 to match "x".
    SearchHitInfo hit{-1, -1, INT64_MIN, INT64_MAX, "x", 65535, 1, 65535, 65535};
    quillon.ProcessSearchHit(&hit);
    quillon.Done(nullptr);
    EXPECT_EQ(LoggedCallsTo("XT_ProcessSearchHit"), std::vector<std::string>{"('XT_ProcessSearchHit', -1, -1, -9223372036854775808, "
                                                      "9223372036854775807, 'x', 65535, 1, 65535, 65535)"});
}

}  // namespace
