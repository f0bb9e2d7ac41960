// Volume and sector functions: what the host is handed and how its answers
// come back.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

using host::Handle;

TEST(XwfVolume, NameAndSectorDescriptionComeFromTheBuffer) {
    const std::vector<HostCase> cases = {
        {"xwf.GetVolumeName(5, 3)",
         {"XWF_GetVolumeName(5, ptr, 3)"},
         "'C: Data 😀'",
         [](testhost::Answers& a) {
             // D83D DE00 is the surrogate pair of U+1F600, read back as one character.
             a.GetVolumeName = [](Handle, char16_t* name, std::uint32_t) {
                 WriteHostText(name, u"C: Data \xD83D\xDE00");
             };
         }},
        // Nothing written: the cleared first unit gives "".
        {"xwf.GetVolumeName(-5, 0)", {"XWF_GetVolumeName(-5, ptr, 0)"}, "''"},
        {"xwf.GetVolumeName(5)", {}, "TypeError: function takes exactly 2 arguments (1 given)"},
        {"xwf.GetSectorContentsString(5, 2**40)",
         {"XWF_GetSectorContents(5, 1099511627776, ptr, null)"},
         "'FAT 1'",
         [](testhost::Answers& a) {
             // 2**40 reaches the host whole as 1099511627776; cut to 32 bits it would be 0.
             a.GetSectorContents = [](Handle, std::int64_t, char16_t* description, std::int32_t*) {
                 WriteHostText(description, u"FAT 1");
                 return 1;
             };
         }},
        {"xwf.GetSectorContentsString(5, 0)", {"XWF_GetSectorContents(5, 0, ptr, null)"}, "''"},
        // A name without its NUL is read to the end of the buffer, not beyond.
        {"len(xwf.GetVolumeName(1, 0))",
         {"XWF_GetVolumeName(1, ptr, 0)"},
         "256",
         [](testhost::Answers& a) {
             // 256 units is the whole buffer that the expected length implies, so this fill leaves
             // no room for a NUL and must not grow.
             a.GetVolumeName = [](Handle, char16_t* name, std::uint32_t) { std::fill_n(name, 256, u'n'); };
         }},
        {"len(xwf.GetSectorContentsString(1, 0))",
         {"XWF_GetSectorContents(1, 0, ptr, null)"},
         "256",
         [](testhost::Answers& a) {
             a.GetSectorContents = [](Handle, std::int64_t, char16_t* description, std::int32_t*) {
                 std::fill_n(description, 256, u'd');
                 // The text is returned even though the host answers 0.
                 return 0;
             };
         }},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfVolume, InformationAsksOnlyForWhatItReturns) {
    // The host writes every value it is handed a pointer for, each with its
    // top bit set.
    const auto everyValue = [](testhost::Answers& a) {
        a.GetVolumeInformation = [](Handle, std::int32_t* fileSystem, std::uint32_t* bytesPerSector,
                                    std::uint32_t* sectorsPerCluster, std::int64_t* clusterCount,
                                    std::int64_t* firstClusterSectorNo) {
            // Every getter but GetVolumeBytesPerSector passes null for the values it does not
            // return, so each pointer is tested before it is written.
            if (fileSystem) *fileSystem = -3;
            // Read back as signed 32-bit: 2147484160 - 4294967296 = -2147483136.
            if (bytesPerSector) *bytesPerSector = 0x80000200u;
            // Likewise 2147483656 - 4294967296 = -2147483640.
            if (sectorsPerCluster) *sectorsPerCluster = 0x80000008u;
            // Wider than 32 bits: 18 x 2^32 + 878082202 = 78187493530, so truncation would show as
            // 878082202.
            if (clusterCount) *clusterCount = 0x123456789A;
            if (firstClusterSectorNo) *firstClusterSectorNo = -2;
        };
    };
    const std::vector<HostCase> cases = {
        {"xwf.GetVolumeFileSystem(9)", {"XWF_GetVolumeInformation(9, ptr, null, null, null, null)"}, "-3", everyValue},
        {"xwf.GetVolumeBytesPerSector(9)",
         {"XWF_GetVolumeInformation(9, ptr, ptr, ptr, ptr, ptr)"},
         "-2147483136",
         everyValue},
        {"xwf.GetVolumeSectorsPerCluster(9)",
         {"XWF_GetVolumeInformation(9, null, null, ptr, null, null)"},
         "-2147483640",
         everyValue},
        {"xwf.GetVolumeClusterCount(9)",
         {"XWF_GetVolumeInformation(9, null, null, null, ptr, null)"},
         "78187493530",
         everyValue},
        {"xwf.GetVolumeFirstClusterSectorNo(9)",
         {"XWF_GetVolumeInformation(9, null, null, null, null, ptr)"},
         "-2",
         everyValue},
        // A host that writes nothing gives 0.
        {"xwf.GetVolumeBytesPerSector(9)", {"XWF_GetVolumeInformation(9, ptr, ptr, ptr, ptr, ptr)"}, "0"},
        {"xwf.GetVolumeClusterCount(9)", {"XWF_GetVolumeInformation(9, null, null, null, ptr, null)"}, "0"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfVolume, ItemIdForSectorIsSigned) {
    const auto itemId = [](std::int32_t id) {
        // id is captured by value at both levels, because the inner function runs only after
        // itemId has returned.
        return [id](testhost::Answers& a) {
            // Answers through the item pointer alone; the expected call shows that the description
            // pointer is null here.
            a.GetSectorContents = [id](Handle, std::int64_t, char16_t*, std::int32_t* out) {
                *out = id;
                return 1;
            };
        };
    };
    Check({"xwf.GetItemIDForSector(5, 7)", {"XWF_GetSectorContents(5, 7, null, ptr)"}, "1234", itemId(1234)});
    // All bits set must come back as -1, not as 4294967295.
    Check({"xwf.GetItemIDForSector(5, 7)",
           {"XWF_GetSectorContents(5, 7, null, ptr)"},
           "-1",
           itemId(static_cast<std::int32_t>(0xFFFFFFFFu))});
}

TEST(XwfVolume, ReadReturnsExactlyByteCountBytes) {
    // The host fills only the first two bytes, whatever it is asked for.
    const auto readsTwo = [](testhost::Answers& a) {
        a.Read = [](Handle, std::int64_t, std::uint8_t* buffer, std::uint32_t count) -> std::uint32_t {
            // Without this the two writes would pass the end of a buffer of 0 or 1 bytes.
            if (count < 2) return 0;
            buffer[0] = 0xAB;
            buffer[1] = 0x01;
            // The short count does not shorten the result: of 6 bytes asked for, the last 4 stay
            // zero.
            return 2;
        };
    };
    // In the lambda case 0xAB + 0x01 = 171 + 1 = 172, so the other 4094 bytes are zero. A negative
    // volume or offset is passed on unchanged, while a negative count raises before the host is
    // called.
    const std::vector<HostCase> cases = {
        {"xwf.Read(5, 4096, 6)",
         {"XWF_Read(5, 4096, ptr, 6)"},
         "bytearray(b'\\xab\\x01\\x00\\x00\\x00\\x00')",
         readsTwo},
        {"(lambda data: (len(data), sum(data)))(xwf.Read(5, 0, 4096))",
         {"XWF_Read(5, 0, ptr, 4096)"},
         "(4096, 172)",
         readsTwo},
        // A count of 0 still asks the host.
        {"xwf.Read(5, 0, 0)", {"XWF_Read(5, 0, ptr, 0)"}, "bytearray(b'')"},
        {"xwf.Read(-1, -512, 1)", {"XWF_Read(-1, -512, ptr, 1)"}, "bytearray(b'\\x00')"},
        {"xwf.Read(5, 0, -1)", {}, "ValueError: byteCount must not be negative"},
        {"xwf.Read(5, 0, -2147483648)", {}, "ValueError"},
        {"xwf.Read(5, 0)", {}, "TypeError: XWF_Read_Wrapper expected 3 arguments, got 2"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST(XwfVolume, ReadNeverShowsTheHostStaleBytes) {
    // Every read fills its whole storage, so memory freed by one read and
    // reused by the next would still hold these bytes.
    testhost::Reset();
    int staleReads = 0;
    testhost::answers().Read = [&](Handle, std::int64_t, std::uint8_t* buffer, std::uint32_t count) {
        // The buffer is examined before it is filled, otherwise the fill itself would count as
        // stale.
        if (std::any_of(buffer, buffer + count, [](std::uint8_t byte) { return byte != 0; })) ++staleReads;
        // Leaves a nonzero mark in every byte for a later read to find if its storage is reused
        // uncleared.
        std::fill_n(buffer, count, std::uint8_t{0xEE});
        return count;
    };
    // Each bytearray is dropped once len has its size, so the next read may get the same memory;
    // equal sizes in a row make that likelier.
    const Outcome outcome = Evaluate("[len(xwf.Read(1, 0, n)) for n in (4096, 4096, 100, 100, 3000, 5000)]");
    // An exception would leave staleReads at 0 too, so the lengths confirm that all six reads ran.
    EXPECT_EQ(outcome.text, "[4096, 4096, 100, 100, 3000, 5000]");
    EXPECT_EQ(staleReads, 0);
}

}  // namespace
}  // namespace xwftest
