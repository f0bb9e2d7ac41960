// The timeline functions: the record as the host reads it at its own
// offsets, the description's bounds in both directions, what comes back
// from honest and hostile hosts, and the refusals that call no host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

// The fields of a record read as the host reads them: at the offsets of
// its layout, not through our declaration.
struct RawEvent {
    std::int32_t size = 0;
    std::int64_t evidence = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::uint64_t time = 0;
    std::int32_t itemId = 0;
    std::int64_t offset = 0;
    bool hasDescription = false;
    std::string description;
};

RawEvent ReadRaw(const void* pointer) {
    const auto* record = static_cast<const unsigned char*>(pointer);
    RawEvent raw;
    raw.size = At<std::int32_t>(record, 0);
    raw.evidence = At<std::int64_t>(record, 4);
    raw.type = At<std::uint32_t>(record, 12);
    raw.flags = At<std::uint32_t>(record, 16);
    raw.time = At<std::uint32_t>(record, 20) | (std::uint64_t{At<std::uint32_t>(record, 24)} << 32);
    raw.itemId = At<std::int32_t>(record, 28);
    raw.offset = At<std::int64_t>(record, 32);
    const char* text = At<const char*>(record, 40);
    raw.hasDescription = text != nullptr;
    if (text != nullptr) raw.description = text;
    return raw;
}

// Writes the fields at the host's offsets, and the description where the
// record points, as a host does.
void WriteRaw(void* pointer, std::uint32_t type, std::uint32_t flags, std::uint64_t time, std::int32_t itemId,
              std::int64_t offset) {
    auto* record = static_cast<unsigned char*>(pointer);
    std::memcpy(record + 12, &type, 4);
    std::memcpy(record + 16, &flags, 4);
    const std::uint32_t low = static_cast<std::uint32_t>(time), high = static_cast<std::uint32_t>(time >> 32);
    std::memcpy(record + 20, &low, 4);
    std::memcpy(record + 24, &high, 4);
    std::memcpy(record + 28, &itemId, 4);
    std::memcpy(record + 32, &offset, 8);
}

char* DescriptionOf(void* pointer) { return At<char*>(static_cast<unsigned char*>(pointer), 40); }

class XwfEvents : public ::testing::Test {
protected:
    void SetUp() override { testhost::Reset(); }
    void TearDown() override { testhost::Reset(); }

    // Runs one AddEvent call against a host that answers `answer`; the record as it saw it.
    RawEvent AddEvent(const std::string& arguments, std::int32_t answer = 1, std::string* result = nullptr) {
        testhost::Reset();
        RawEvent seen;
        testhost::answers().AddEvent = [&](host::EventInfo* event) {
            seen = ReadRaw(event);
            return answer;
        };
        const Outcome outcome = Evaluate("xwf.AddEvent(" + arguments + ")");
        EXPECT_FALSE(outcome.failed) << arguments << ": " << outcome.text;
        EXPECT_EQ(testhost::CallsTo("XWF_AddEvent").size(), 1u) << arguments;
        if (result != nullptr) *result = outcome.text;
        return seen;
    }
};

TEST_F(XwfEvents, AddEventHandsTheHostItsRecordAtTheHostsOffsets) {
    std::string result;
    RawEvent seen = AddEvent("4096, 100, 0x01D9C0B2E4F3A000, 7, 1234567890123, 'created', 0x04 | 0x20", 1, &result);
    EXPECT_EQ(result, "1");
    EXPECT_EQ(seen.size, 48);
    EXPECT_EQ(seen.evidence, 4096);
    EXPECT_EQ(seen.type, 100u);
    EXPECT_EQ(seen.flags, 0x24u);
    EXPECT_EQ(seen.time, 0x01D9C0B2E4F3A000u);
    EXPECT_EQ(seen.itemId, 7);
    EXPECT_EQ(seen.offset, 1234567890123);
    EXPECT_TRUE(seen.hasDescription);
    EXPECT_EQ(seen.description, "created");

    // Left out: no item, no offset, no description, no flags.
    seen = AddEvent("4096, 20000, 5");
    EXPECT_EQ(seen.itemId, -1);
    EXPECT_EQ(seen.offset, -1);
    EXPECT_FALSE(seen.hasDescription);
    EXPECT_EQ(seen.flags, 0u);
    seen = AddEvent("4096, 0, 5, -1, -1, None, 0");
    EXPECT_FALSE(seen.hasDescription);
}

TEST_F(XwfEvents, AddEventGivesTheHostsAnswerAsItIs) {
    for (const std::int32_t answer : {0, 1, 2}) {
        std::string result;
        AddEvent("4096, 1000, 1", answer, &result);
        EXPECT_EQ(result, std::to_string(answer));
    }
}

TEST_F(XwfEvents, DescriptionIsUtf8CutWhereTheHostCutsButNeverInsideACharacter) {
    struct Case {
        std::string python;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {"'Zeitstempel: März'", "Zeitstempel: M\xC3\xA4rz"},
        // 255 bytes are kept whole.
        {"'a' * 255", std::string(255, 'a')},
        {"'a' * 256", std::string(255, 'a')},
        // A two-byte character across byte 255 goes whole.
        {"'a' * 254 + '\\u00e4'", std::string(254, 'a')},
        {"'a' * 253 + '\\u00e4'", std::string(253, 'a') + "\xC3\xA4"},
        // A four-byte character across byte 255 goes whole as well.
        {"'a' * 253 + '\\U0001F600'", std::string(253, 'a')},
        // The text ends at its first NUL, as the host would read it.
        {"'before\\0after'", "before"},
        {"''", ""},
    };
    for (const Case& testCase : cases) {
        const RawEvent seen = AddEvent("4096, 1, 1, -1, -1, " + testCase.python);
        EXPECT_TRUE(seen.hasDescription) << testCase.python;
        EXPECT_EQ(seen.description, testCase.sent) << testCase.python;
    }
}

TEST_F(XwfEvents, RefusalsCallNoHost) {
    const std::vector<Refusal> cases = {
        {"xwf.AddEvent(0, 1, 1)", "ValueError: AddEvent: hEvidence 0 is no evidence object"},
        {"xwf.AddEvent(-1, 1, 1)", "SystemError"},
        {"xwf.AddEvent(4096, -1, 1)", "ValueError: AddEvent: eventType must lie in 0 to 4294967295, not -1"},
        {"xwf.AddEvent(4096, 2**32, 1)", "ValueError: AddEvent: eventType must lie in 0 to 4294967295"},
        {"xwf.AddEvent(4096, 1, -5)", "ValueError: AddEvent: timestamp is a FILETIME"},
        // Deleted (0x01) is the host's to set; 0x02 and 0x80 mean nothing.
        {"xwf.AddEvent(4096, 1, 1, -1, -1, None, 0x01)", "ValueError: AddEvent: flags 0x1 are not an event's"},
        {"xwf.AddEvent(4096, 1, 1, -1, -1, None, 0x82)", "ValueError: AddEvent: flags 0x82 are not an event's"},
        {"xwf.AddEvent(4096, 1, 1, -1, -1, b'bytes')", "TypeError: AddEvent: description must be str or None"},
        {"xwf.AddEvent(4096, 1, 1, 2**31)", "OverflowError"},
        {"xwf.AddEvent(4096, 1)", "TypeError"},
        {"xwf.AddEvent(4096, 1, 1, -1, -1, None, 0, 9)", "TypeError"},
        {"xwf.GetEvent(0, 0)", "ValueError: GetEvent: hEvidence 0 is no evidence object"},
        {"xwf.GetEvent(4096, -1)", "ValueError: GetEvent: eventNo must lie in 0 to 4294967295, not -1"},
        {"xwf.GetEvent(4096)", "TypeError"},
    };
    CheckRefusedWithoutHostCall(cases);
}

TEST_F(XwfEvents, GetEventReadsTheRecordTheHostFilled) {
    testhost::answers().GetEvent = [](std::uint32_t number, host::EventInfo* event) -> std::uint32_t {
        const RawEvent sent = ReadRaw(event);
        // The host is handed a record of its size for its evidence object,
        // and a place for the description.
        if (sent.size != 48 || sent.evidence != 4096 || !sent.hasDescription || number != 3) return 0xFFFFFFFF;
        WriteRaw(event, 14000, 0x01 | 0x04, 0x01D9C0B2E4F3A000, 17, 4096);
        std::strcpy(DescriptionOf(event), "Anmeldung \xC3\xBC" "ber RDP");
        return 20;
    };
    const Outcome outcome = Evaluate("xwf.GetEvent(4096, 3)");
    EXPECT_EQ(outcome.text, "(14000, 5, 133349538562023424, 17, 4096, 'Anmeldung über RDP')");
    EXPECT_EQ(testhost::CallsTo("XWF_GetEvent").at(0).arguments, "3, ptr");
}

TEST_F(XwfEvents, GetEventAgainstHostileAnswers) {
    struct Case {
        const char* what;
        std::uint32_t answer;
        std::string written;  // put where the description points; no NUL added when `terminated` is false
        bool terminated;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no such event", 0xFFFFFFFF, "", true, "None"},
        {"an empty description", 0, "", true, "(1, 0, 2, -1, -1, '')"},
        // The length the host gives bounds the text, and so does its NUL.
        {"a length shorter than the text", 3, "abcdef", true, "(1, 0, 2, -1, -1, 'abc')"},
        {"a length longer than the text", 200, "abc", true, "(1, 0, 2, -1, -1, 'abc')"},
        // A buffer filled to its end without a NUL, and a huge length: the
        // text stops at the end of the buffer.
        {"the buffer filled to its end", 0xFFFFFFF0, std::string(4096, 'x'), false,
         "(1, 0, 2, -1, -1, '" + std::string(4096, 'x') + "')"},
        // A character the host cut in two is replaced, not raised.
        {"a character cut in two", 2, "a\xC3", true, "(1, 0, 2, -1, -1, 'a\xEF\xBF\xBD')"},
    };
    for (const Case& testCase : cases) {
        testhost::Reset();
        testhost::answers().GetEvent = [&](std::uint32_t, host::EventInfo* event) {
            WriteRaw(event, 1, 0, 2, -1, -1);
            char* description = DescriptionOf(event);
            std::memcpy(description, testCase.written.data(), testCase.written.size());
            if (testCase.terminated) description[testCase.written.size()] = '\0';
            return testCase.answer;
        };
        const Outcome outcome = Evaluate("xwf.GetEvent(4096, 0)");
        EXPECT_FALSE(outcome.failed) << testCase.what << ": " << outcome.text;
        EXPECT_EQ(outcome.text, testCase.expected) << testCase.what;
    }
}

}  // namespace
}  // namespace xwftest
