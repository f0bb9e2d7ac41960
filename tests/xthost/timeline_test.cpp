// The timeline of the run's evidence object: events added with
// XWF_AddEvent and read back with XWF_GetEvent as the host's record has
// them, and the times as the summary and the results file give them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/xthost/sample_evidence.h"
#include "xthost/evidence/timeline.h"
#include "xthost/functions/xwf_functions.h"
#include "xthost/run/run.h"

namespace xthost_test {
namespace {

using xthost::FileTimeText;

// One row pairs a count of 100-nanosecond steps since the start of 1601 and an event's flags with
// the text expected for them.
struct TimeCase {
    std::uint64_t fileTime;
    std::uint32_t flags;
    const char* text;
};

TEST(TimelineTimes, AreGivenAsDateAndTimeWithTheirFraction) {
    // Ten million steps make a second, and the remainder becomes the fraction without its trailing
    // zeros: 133536836967890000 leaves 7890000, shown as ".789", and UINT64_MAX leaves 9551615.
    // Zero is read as "no time", so the earliest time that can be shown is 1. In the row with flag
    // 0x20 only the suffix changes; the hour is not shifted.
    const std::vector<TimeCase> cases = {
        {0, 0, "no time"},
        {1, 0, "1601-01-01 00:00:00.0000001 UTC"},
        {10000000, 0, "1601-01-01 00:00:01 UTC"},
        {116444736000000000, 0, "1970-01-01 00:00:00 UTC"},
        {133536836967890000, 0, "2024-02-29 12:34:56.789 UTC"},
        {125963424000000000, 0x20, "2000-03-01 00:00:00 local time"},
        {2650467743990000000, 0, "9999-12-31 23:59:59 UTC"},
        {UINT64_MAX, 0, "60056-05-28 05:36:10.9551615 UTC"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.fileTime);
        EXPECT_EQ(FileTimeText(c.fileTime, c.flags), c.text);
    }
}

// Members are initialised in the order they are declared: the sample must be attached before
// XWF_GetFirstEvObj is asked, which answers null while there is no evidence.
class Timeline : public ::testing::Test {
protected:
    AttachedEvidence sample{"sample.img"};
    void* evidence = XWF_GetFirstEvObj(nullptr);

    // Builds a record that passes the host's checks of size and evidence, so that a test can spoil
    // one field at a time. The 64-bit time is split into two halves, and -1 stands for no item and
    // no offset. The description is only pointed to and must outlive the call that takes the
    // record.
    host::EventInfo Record(std::uint32_t type, std::uint64_t time, const char* description) {
        host::EventInfo record{};
        record.size = host::kEventInfoSize;
        record.evidence = evidence;
        record.eventType = type;
        record.timeLow = static_cast<std::uint32_t>(time);
        record.timeHigh = static_cast<std::uint32_t>(time >> 32);
        record.itemId = -1;
        record.offset = -1;
        // The field is not const because XWF_GetEvent writes the description through the same
        // pointer.
        record.description = const_cast<char*>(description);
        return record;
    }
};

TEST_F(Timeline, EventsAreReadBackInTheOrderTheyCame) {
    ASSERT_NE(evidence, nullptr);
    host::EventInfo first = Record(100, 133536836967890000, "created");
    first.itemId = IdOf(u"/Documents/notes.txt");
    first.offset = 4096;
    first.flags = 0x04;
    host::EventInfo second = Record(14000, 116444736000000000, nullptr);
    EXPECT_EQ(XWF_AddEvent(&first), 1);
    EXPECT_EQ(XWF_AddEvent(&second), 1);

    char description[256];
    // The filler shows that the host writes the terminating NUL itself.
    std::memset(description, '#', sizeof description);
    host::EventInfo read{};
    read.size = host::kEventInfoSize;
    read.evidence = evidence;
    read.description = description;
    // The result is the length of the description: "created" has 7 characters.
    EXPECT_EQ(XWF_GetEvent(0, &read), 7u);
    EXPECT_EQ(read.eventType, 100u);
    EXPECT_EQ(read.flags, 0x04u);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ((std::uint64_t{read.timeHigh} << 32) | read.timeLow, 133536836967890000u);
    EXPECT_EQ(read.itemId, first.itemId);
    EXPECT_EQ(read.offset, 4096);
    EXPECT_STREQ(description, "created");

    // The same record is used again, so an event added with a null description must clear the
    // "created" left in the buffer.
    EXPECT_EQ(XWF_GetEvent(1, &read), 0u);
    EXPECT_EQ(read.eventType, 14000u);
    EXPECT_STREQ(description, "");
    // Past the last event, and with no place for the description.
    EXPECT_EQ(XWF_GetEvent(2, &read), 0xFFFFFFFFu);
    // Without a buffer the length is still answered.
    read.description = nullptr;
    EXPECT_EQ(XWF_GetEvent(0, &read), 7u);
}

TEST_F(Timeline, ADescriptionIsKeptTo255BytesAndNeverReadPast) {
    // 300 bytes without a NUL: the host reads only what it keeps.
    std::vector<char> unterminated(300, 'x');
    // The copy covers bytes 250 to 260 and leaves out the literal's NUL. The 255 bytes kept end at
    // index 254, just after "ENDxx".
    std::memcpy(unterminated.data() + 250, "ENDxxHIDDEN", 11);
    host::EventInfo record = Record(1000, 1, nullptr);
    record.description = unterminated.data();
    EXPECT_EQ(XWF_AddEvent(&record), 1);
    // Room for 255 bytes and the NUL.
    std::vector<char> back(256, '#');
    host::EventInfo read{};
    read.size = host::kEventInfoSize;
    read.evidence = evidence;
    read.description = back.data();
    EXPECT_EQ(XWF_GetEvent(0, &read), 255u);
    EXPECT_EQ(std::string(back.data()), std::string(250, 'x') + "ENDxx");
}

TEST_F(Timeline, ARecordOfAnotherSizeOrEvidenceIsRefused) {
    host::EventInfo record = Record(100, 1, "x");
    record.size = 56;  // default alignment's size: not the host's layout
    EXPECT_EQ(XWF_AddEvent(&record), 0);
    record.size = host::kEventInfoSize;
    record.evidence = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(XWF_AddEvent(&record), 0);
    EXPECT_EQ(XWF_AddEvent(nullptr), 0);
    record.evidence = evidence;
    // With both fields right the same record is accepted, so each refusal above came from the one
    // field that was wrong.
    EXPECT_EQ(XWF_AddEvent(&record), 1);

    host::EventInfo read{};
    read.size = 56;
    read.evidence = evidence;
    EXPECT_EQ(XWF_GetEvent(0, &read), 0xFFFFFFFFu);
    EXPECT_EQ(XWF_GetEvent(0, nullptr), 0xFFFFFFFFu);
    // A record of 12 bytes asks for the number of events.
    read.size = 12;
    // The count of 1 also shows that the refused records were not stored.
    EXPECT_EQ(XWF_GetEvent(0, &read), 1u);
}

TEST_F(Timeline, TheSummaryListsTheFirstTwentyEvents) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    std::vector<std::string> texts;
    // All texts exist before the first c_str() is taken: a growing vector moves its strings and
    // would leave earlier pointers dangling.
    for (int number = 0; number < 22; ++number) texts.push_back("e" + std::to_string(number));
    for (int number = 0; number < 22; ++number) {
        host::EventInfo record = Record(100, 1, texts[static_cast<std::size_t>(number)].c_str());
        // Only event 0 has an item, so that the summary shows both forms of a line.
        record.itemId = number == 0 ? notes : -1;
        ASSERT_EQ(XWF_AddEvent(&record), 1);
    }
    xthost::RunOutcome outcome;
    outcome.volumes.resize(sample.evidence->Volumes().size());
    outcome.timeline = &xthost::Host::Instance().Events();
    const std::string summary = xthost::Summary(*sample.evidence, outcome);
    EXPECT_NE(summary.find("Timeline events: 22\n"
                           "  0 1601-01-01 00:00:00.0000001 UTC, type 100, item " +
                           std::to_string(notes) + " /Documents/notes.txt: e0\n"
                           "  1 1601-01-01 00:00:00.0000001 UTC, type 100: e1\n"),
              std::string::npos)
        << summary;
    // Numbers start at 0, so twenty lines end with 19, and 22 - 20 leaves 2 for the closing line.
    EXPECT_NE(summary.find("  19 1601-01-01 00:00:00.0000001 UTC, type 100: e19\n"
                           "  and 2 more (--results lists them all)\n"),
              std::string::npos)
        << summary;
    EXPECT_EQ(summary.find(": e20"), std::string::npos);
}

}  // namespace
}  // namespace xthost_test
