// The sample's NTFS volume as an examiner sees it: named data streams as
// items of their own, a deleted file whose data stays in its record,
// record offsets and the volume offsets of resident data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/xthost/sample_evidence.h"
#include "xthost/evidence/item_data.h"
#include "xthost/evidence/ntfs_record_check.h"
#include "xthost/functions/xwf_functions.h"
#include "xthost/text.h"

namespace xthost_test {
namespace {

using xthost::ToUtf8;

constexpr std::int64_t kSectorSize = 512;

// A failed query is recorded without ending the test, and the value is returned all the same. The
// tests here use type 1 for the record number, 3 for the item's flags and 4 for its deletion
// state.
std::int64_t Info(std::int32_t id, std::int32_t type) {
    std::int32_t ok = 0;
    std::int64_t value = XWF_GetItemInformation(id, type, &ok);
    EXPECT_EQ(ok, 1) << "information type " << type << " of item " << id;
    return value;
}

// Gives the byte offset of the item's record within the volume, so it can be passed to ReadVolume
// as it is.
std::int64_t RecordOffset(std::int32_t id) {
    std::int64_t offset = 0;
    XWF_GetItemOfs(id, &offset, nullptr);
    return offset;
}

// GoogleTest makes a new fixture for each test, so each attaches the image afresh. Info and
// RecordOffset take only an item number and depend on that attached evidence.
class NtfsVolume : public ::testing::Test {
protected:
    // Asks for 16 bytes more than the item's size, so that data running on past its end would show
    // in the comparison.
    std::string ReadItem(std::int32_t id) {
        void* handle = xthost::Host::Instance().Handles().OpenItem(xthost::ItemData::Open(Volume(), id));
        EXPECT_NE(handle, nullptr);
        std::string data(XWF_GetItemSize(id) + 16, '\0');
        auto got = XWF_Read(handle, 0, reinterpret_cast<std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
        xthost::Host::Instance().Handles().Close(handle);
        data.resize(got);
        return data;
    }

    // A short read gives a shorter string, so callers check the size before they index into it.
    std::string ReadVolume(std::int64_t offset, std::size_t count) {
        std::string data(count, '\0');
        auto got = XWF_Read(ntfs.VolumeHandle(), offset, reinterpret_cast<std::uint8_t*>(data.data()),
                            static_cast<std::uint32_t>(count));
        data.resize(got);
        return data;
    }

    xthost::Volume& Volume() { return *ntfs.evidence->Volumes()[0]; }

    AttachedEvidence ntfs{"sample-ntfs.img"};
};

// The tests take the text's length with strlen, so it must hold no zero byte. `deletion` is the
// expected value of information type 4.
struct ExpectedFile {
    const char16_t* path;
    const char16_t* parent;
    std::int64_t deletion;
    const char* text;  // what make_sample_image.sh wrote
};

// Both tests that walk this table need each path to exist, and ResidentDataLiesInsideItsRecord
// also needs each text to be small enough to stay inside its file record.
const ExpectedFile kFiles[] = {
    {u"/report.txt", u"/", 0, "Quarterly report\nRevenue rose by 4 percent.\nContact: alice@example.com\n"},
    {u"/report.txt/report.txt:hidden", u"/report.txt", 0, "Kept in a named stream: the vault code is hunter2.\n"},
    {u"/setup.txt", u"/", 0, "Setup notes: run the installer twice.\n"},
    {u"/setup.txt/setup.txt:Zone.Identifier", u"/setup.txt", 0,
     "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.com/setup.txt\r\n"},
    {u"/secret.txt", u"/", 1, "The meeting is at midnight. Bring the hunter2 key.\n"},
};

TEST_F(NtfsVolume, NamedStreamsAreChildItemsWithTheirOwnData) {
    for (const ExpectedFile& file : kFiles) {
        SCOPED_TRACE(ToUtf8(file.path));
        std::int32_t id = IdOf(file.path);
        ASSERT_GE(id, 0);
        EXPECT_EQ(XWF_GetItemParent(id), IdOf(file.parent));
        EXPECT_EQ(XWF_GetItemSize(id), static_cast<std::int64_t>(std::strlen(file.text)));
        EXPECT_EQ(Info(id, 4), file.deletion);
        EXPECT_EQ(ReadItem(id), file.text);
    }
    // A stream shares its file's record.
    EXPECT_EQ(RecordOffset(IdOf(u"/report.txt/report.txt:hidden")), RecordOffset(IdOf(u"/report.txt")));
    EXPECT_EQ(Info(IdOf(u"/report.txt/report.txt:hidden"), 1), Info(IdOf(u"/report.txt"), 1));
}

// Maps each file's data to volume offsets, then reads the volume there and compares the bytes with
// the text.
TEST_F(NtfsVolume, ResidentDataLiesInsideItsRecord) {
    const xthost::VolumeSnapshot& snapshot = Volume().Snapshot();
    for (const ExpectedFile& file : kFiles) {
        SCOPED_TRACE(ToUtf8(file.path));
        std::int32_t id = IdOf(file.path);
        ASSERT_GE(id, 0);
        const xthost::Item& item = *snapshot.Find(id);
        std::int64_t start = snapshot.VolumeOffset(item, 0, kSectorSize);
        std::int64_t record = RecordOffset(id);
        std::size_t length = std::strlen(file.text);
        // The data must start after the record's first byte, where its header lies, and before the
        // end of the 1024-byte record.
        ASSERT_GT(start, record);
        ASSERT_LT(start, record + 1024);
        EXPECT_EQ(snapshot.VolumeOffset(item, 5, kSectorSize), start + 5);
        // Offset `length` is the first one past the data, so it has no place on the volume, and
        // neither has a negative one.
        EXPECT_EQ(snapshot.VolumeOffset(item, static_cast<std::int64_t>(length), kSectorSize), -1);
        EXPECT_EQ(snapshot.VolumeOffset(item, -1, kSectorSize), -1);
        // Byte for byte, but for the record's update sequence mark at the
        // end of each of its sectors.
        std::string raw = ReadVolume(start, length);
        ASSERT_EQ(raw.size(), length);
        for (std::size_t i = 0; i < length; ++i) {
            // Counted from the record's start, this skips offsets 510, 511, 1022 and 1023, where
            // the raw volume holds the mark instead of the data.
            if ((start + static_cast<std::int64_t>(i) - record) % kSectorSize >= kSectorSize - 2) continue;
            ASSERT_EQ(raw[i], file.text[i]) << i;
        }
    }
}

TEST_F(NtfsVolume, RecordOffsetsPointAtEachItemsOwnRecord) {
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(XWF_GetItemCount(ntfs.VolumeHandle())); ++id) {
        SCOPED_TRACE(ToUtf8(XWF_GetItemName(id)));
        if ((Info(id, 3) & xthost::item_flag::kVirtual) != 0) continue;  // the host's own folders
        // 48 bytes are just enough: the record's own number takes the four bytes from offset 44.
        std::string record = ReadVolume(RecordOffset(id), 48);
        ASSERT_EQ(record.size(), 48u);
        EXPECT_EQ(record.substr(0, 4), "FILE");
        std::uint32_t number = 0;
        std::memcpy(&number, record.data() + 44, sizeof number);
        EXPECT_EQ(number, Info(id, 1));
    }
}

TEST_F(NtfsVolume, ReservedRecordsAreNoItems) {
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(XWF_GetItemCount(ntfs.VolumeHandle())); ++id) {
        std::string name = ToUtf8(XWF_GetItemName(id));
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("OrphanFile-", 0), std::string::npos);
        EXPECT_NE(name, "Path unknown");
        std::int64_t record = Info(id, 1);
        // Records 16 to 23 are the range that must give no item; 24 and above may.
        EXPECT_FALSE(record >= 16 && record < 24);
    }
}

TEST_F(NtfsVolume, DataThatCannotBeReadHasNoHash) {
    // $BadClus:$Bad claims the whole volume, and TSK reads none of it.
    std::int32_t bad = IdOf(u"/$BadClus/$BadClus:$Bad");
    ASSERT_GE(bad, 0);
    ASSERT_GT(XWF_GetItemSize(bad), 0);
    // Both calls pass a buffer that begins with the same four bytes, so only the item differs
    // between them.
    std::uint8_t digest[64] = {1, 0, 0, 0};
    EXPECT_EQ(XWF_GetHashValue(bad, digest), 0);
    std::uint8_t hidden[64] = {1, 0, 0, 0};
    // The counterpart: a stream that can be read does get a hash, so the 0 above is not a refusal
    // of every item.
    EXPECT_EQ(XWF_GetHashValue(IdOf(u"/report.txt/report.txt:hidden"), hidden), 1);
}

TEST_F(NtfsVolume, AFileWithoutUnnamedDataLendsNoneOfItsStreams) {
    std::int32_t secure = IdOf(u"/$Secure");
    ASSERT_GE(secure, 0);
    // Starting from 0 shows that the call itself stored the -1. That -1 then stays in place until
    // the second call has to replace it with a real sector.
    std::int64_t sector = 0;
    XWF_GetItemOfs(secure, nullptr, &sector);
    EXPECT_EQ(sector, -1);
    std::int32_t descriptors = IdOf(u"/$Secure/$Secure:$SDS");
    ASSERT_GE(descriptors, 0);
    XWF_GetItemOfs(descriptors, nullptr, &sector);
    EXPECT_GT(sector, 0);
}

}  // namespace
}  // namespace xthost_test

// The record check that keeps TSK from reading past a record: a 1 KiB
// record with one attribute of 48 bytes at offset 56, its name at `nameOffset`.
namespace record_check {

// `nameOffset` counts from the attribute's start and `nameLength` counts UTF-16 characters of two
// bytes each. `refused` means that the check returns a non-empty reason.
struct Case {
    const char* what;
    std::uint16_t nameOffset;
    std::uint8_t nameLength;
    std::uint32_t attributeLength;
    bool refused;
};

// Fills in only the fields set below and leaves the rest zero. The byte at 0x14 gives the offset
// of the first attribute, 56.
std::vector<std::uint8_t> Record(const Case& c) {
    std::vector<std::uint8_t> record(1024);
    std::memcpy(record.data(), "FILE", 4);
    record[0x14] = 56;
    std::uint32_t end = 0xFFFFFFFF;
    std::memcpy(&record[56], "\x80\0\0\0", 4);
    std::memcpy(&record[60], &c.attributeLength, 4);
    record[56 + 9] = c.nameLength;
    std::memcpy(&record[56 + 10], &c.nameOffset, 2);
    // The end mark follows the attribute only where it fits: 56 + 48 + 4 is 108, but an attribute
    // of 4096 bytes would put it far outside the 1024-byte record.
    if (56 + c.attributeLength + 4 <= record.size()) std::memcpy(&record[56 + c.attributeLength], &end, 4);
    return record;
}

TEST(NtfsRecordCheck, RefusesOnlyANameThatRunsPastItsAttribute) {
    // A name ends at its offset plus twice its length: 24 + 2 * 12 is 48, exactly the attribute's
    // end and accepted, while 26 + 2 * 12 is 50 and refused. A length of 0 makes the offset
    // irrelevant.
    const Case cases[] = {
        {"a name inside the attribute", 24, 8, 48, false},
        {"a name that ends where the attribute does", 24, 12, 48, false},
        {"no name, whatever its offset says", 500, 0, 48, false},
        {"a name one character past the attribute", 26, 12, 48, true},
        {"a name that claims 255 characters", 24, 255, 48, true},
        {"an attribute length TSK refuses itself ends the check", 24, 255, 4096, false},
    };
    for (const Case& c : cases) {
        std::string why = xthost::NtfsRecordOverrun(Record(c));
        EXPECT_EQ(!why.empty(), c.refused) << c.what << ": " << why;
    }
    // Picks the fourth case by its position, so the order of the table matters here; its name ends
    // at 50 in an attribute of 48 bytes, hence the 2 in the message.
    EXPECT_EQ(xthost::NtfsRecordOverrun(Record(cases[3])),
              "the name of its attribute at offset 56 runs 2 byte(s) past the attribute");
}

}  // namespace record_check
