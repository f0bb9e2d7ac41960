// The records that scripts hand the host through Quillon, read by the host
// at the offsets of its own layout: built the same on Linux and for Windows,
// where the compiler's default alignment would put them elsewhere.
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/extension/script_host_fixture.h"

namespace {

// Reads a value by its byte offset from the start of the record. It copies the bytes because the
// layout puts 8-byte values at offsets such as 4, where a cast pointer would be misaligned.
template <typename T>
T At(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// AddEvent checks what Quillon writes into the record, GetEvent what it reads back.
TEST_F(ScriptHost, EventRecordsHaveTheHostsLayoutBothWays) {
    ASSERT_EQ(StartWith("timeline.py", "import xwf\n"
                                       "def XT_Prepare(hVolume, hEvidence, opType, reserved):\n"
                                       "    added = xwf.AddEvent(hEvidence, 15000, 0x0123456789ABCDEF, 42, "
                                       "0x1122334455, 'Anmeldung', 0x20)\n"
                                       "    xwf.OutputMessage(repr((added, xwf.GetEvent(hEvidence, 7))), 0)\n"
                                       "    return 0\n"),
              1);
    std::string added;
    testhost::answers().AddEvent = [&](host::EventInfo* event) -> std::int32_t {
        // The description pointer is the last field: offset 40 plus 8 bytes gives the 48 that the
        // record states as its size at offset 0.
        const char* description = At<const char*>(event, 40);
        added = std::to_string(At<std::int32_t>(event, 0)) + " " + std::to_string(At<std::uint64_t>(event, 4)) +
                " " + std::to_string(At<std::uint32_t>(event, 12)) + " " +
                std::to_string(At<std::uint32_t>(event, 16)) + " " + std::to_string(At<std::uint32_t>(event, 20)) +
                " " + std::to_string(At<std::uint32_t>(event, 24)) + " " + std::to_string(At<std::int32_t>(event, 28)) +
                " " + std::to_string(At<std::int64_t>(event, 32)) + " " + (description ? description : "null");
        return 1;
    };
    testhost::answers().GetEvent = [](std::uint32_t number, host::EventInfo* event) -> std::uint32_t {
        // Quillon has to fill in the size and the evidence handle before the call; otherwise this
        // answer reports failure and the script's tuple differs.
        if (At<std::int32_t>(event, 0) != 48 || At<std::uint64_t>(event, 4) != 0x40 || number != 7) return 0xFFFFFFFF;
        // Four 32-bit fields for offsets 12 to 27. The 64-bit time takes the last two, low half
        // first: 0x89ABCDEF and 0x01234567 make 81985529216486895.
        const std::uint32_t fields[] = {20001, 0x01, 0x89ABCDEF, 0x01234567};
        std::memcpy(reinterpret_cast<unsigned char*>(event) + 12, fields, sizeof fields);
        const std::int32_t itemId = 9;
        const std::int64_t offset = 512;
        std::memcpy(reinterpret_cast<unsigned char*>(event) + 28, &itemId, 4);
        std::memcpy(reinterpret_cast<unsigned char*>(event) + 32, &offset, 8);
        // The text goes into a buffer whose address the caller has put into the record.
        std::strcpy(At<char*>(event, 40), "Run key");
        return 7;
    };
    quillon.Prepare(Handle(0x1000), Handle(0x40), 0, nullptr);
    // The time 0x0123456789ABCDEF appears as its halves, 2309737967 and 19088743; 0x1122334455 at
    // offset 32 is 73588229205.
    EXPECT_EQ(added, "48 64 15000 32 2309737967 19088743 42 73588229205 Anmeldung");
    // The script defines only XT_Prepare: the others are reported missing before it.
    ASSERT_FALSE(testhost::MessageTexts().empty());
    EXPECT_EQ(testhost::MessageTexts().back(), "timeline.py: (1, (20001, 1, 81985529216486895, 9, 512, 'Run key'))");
    ASSERT_EQ(quillon.Done(nullptr), 0);
}

}  // namespace
