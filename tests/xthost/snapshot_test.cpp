// The volume snapshot and sector map of the sample volume, read back through
// the host's own XWF_* functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xthost/sample_evidence.h"
#include "xthost/evidence/item.h"
#include "xthost/functions/xwf_functions.h"
#include "xthost/text.h"

namespace xthost_test {

std::int32_t IdOf(const std::u16string& path) {
    xthost::Volume* volume = xthost::Host::Instance().Current();
    for (std::int32_t id = 0; id < volume->Snapshot().Count(); ++id) {
        if (volume->Snapshot().Path(id) == path) return id;
    }
    return -1;
}

namespace {

using xthost::ToUtf8;

std::string NameOf(std::int32_t id) {
    const char16_t* name = XWF_GetItemName(id);
    return name != nullptr ? ToUtf8(name) : std::string("<null>");
}

std::int64_t Info(std::int32_t id, std::int32_t type) {
    std::int32_t ok = 1;
    std::int64_t value = XWF_GetItemInformation(id, type, &ok);
    EXPECT_EQ(ok, 1) << "information type " << type << " of item " << id;
    return value;
}

struct ExpectedItem {
    const char16_t* path;
    const char16_t* parent;
    std::int64_t size;
    std::int64_t deletion;
    std::int64_t firstSector;
    bool directory;
};

// What make_sample_image.sh put on the volume. Deleted FAT entries keep
// their names but lose the first character, which TSK shows as '_'.
const ExpectedItem kSampleItems[] = {
    {u"/README.TXT", u"/", 58, 0, 100, false},
    {u"/empty.txt", u"/", 0, 0, -1, false},
    {u"/Documents", u"/", 2048, 0, 104, true},
    {u"/Documents/Old", u"/Documents", 2048, 0, 108, true},
    {u"/Documents/Old/letter.txt", u"/Documents/Old", 53, 0, 140, false},
    {u"/Documents/report.txt", u"/Documents", 71, 0, 128, false},
    {u"/Documents/notes.txt", u"/Documents", 44, 0, 132, false},
    {u"/Documents/_ecret.txt", u"/Documents", 51, 1, 136, false},
    {u"/Pictures/photo.jpg", u"/Pictures", 3022, 0, 144, false},
    {u"/Pictures/diagram.png", u"/Pictures", 829, 0, 152, false},
    {u"/Pictures/holiday.jpg", u"/Pictures", 47, 0, 156, false},
    {u"/Archive/backup.zip", u"/Archive", 610, 0, 160, false},
    {u"/Logs/system.log", u"/Logs", 21792, 0, 172, false},
    {u"/Logs/big.bin", u"/Logs", 10000, 0, 216, false},
    {u"/Logs/b.bin", u"/Logs", 4096, 0, 224, false},
    {u"/Temp", u"/", 2048, 1, 124, true},
    {u"/Temp/_raft.txt", u"/Temp", 31, 1, 164, false},
    {u"/Temp/_cratch.tmp", u"/Temp", 8, 1, 168, false},
};

class SampleSnapshot : public ::testing::Test {
protected:
    AttachedEvidence sample{"sample.img"};
};

TEST_F(SampleSnapshot, HoldsEveryFileAndDirectoryAllocatedAndDeleted) {
    // The root, five folders of the tree and the items above.
    EXPECT_EQ(XWF_GetItemCount(sample.VolumeHandle()), 22u);
    EXPECT_EQ(XWF_GetItemCount(nullptr), 22u);
    for (const ExpectedItem& expected : kSampleItems) {
        SCOPED_TRACE(ToUtf8(expected.path));
        std::int32_t id = IdOf(expected.path);
        ASSERT_GE(id, 0);
        EXPECT_EQ(XWF_GetItemParent(id), IdOf(expected.parent));
        EXPECT_EQ(XWF_GetItemSize(id), expected.size);
        EXPECT_EQ(Info(id, 4), expected.deletion);
        EXPECT_EQ((Info(id, 3) & xthost::item_flag::kDirectory) != 0, expected.directory);
        EXPECT_EQ(Info(id, 2) & 0x10, expected.directory ? 0x10 : 0);  // the FAT directory attribute
        std::int64_t record = 0, sector = 0;
        XWF_GetItemOfs(id, &record, &sector);
        EXPECT_EQ(sector, expected.firstSector);
        std::string path = ToUtf8(expected.path);
        EXPECT_EQ(NameOf(id), path.substr(path.find_last_of('/') + 1));
    }
}

TEST_F(SampleSnapshot, RootIsItemZeroWithoutParentOrRecord) {
    EXPECT_EQ(NameOf(0), "(Root directory)");
    EXPECT_EQ(XWF_GetItemParent(0), -1);
    std::int64_t record = 0, sector = 0;
    XWF_GetItemOfs(0, &record, &sector);
    EXPECT_EQ(record, -1);
    EXPECT_EQ(sector, 68);  // the FAT16 root directory area
    EXPECT_EQ(Info(0, 3) & 0x7, 0x7);  // directory with children and subdirectories
    EXPECT_EQ(Info(0, 11), 15);  // files anywhere below the root
}

TEST_F(SampleSnapshot, RecordOffsetPointsAtTheItemsDirectoryEntry) {
    for (const ExpectedItem& expected : kSampleItems) {
        SCOPED_TRACE(ToUtf8(expected.path));
        std::int32_t id = IdOf(expected.path);
        std::int64_t record = 0;
        XWF_GetItemOfs(id, &record, nullptr);
        std::uint8_t entry[32] = {};
        ASSERT_EQ(XWF_Read(sample.VolumeHandle(), record, entry, sizeof entry), 32u);
        // The entry's attribute byte and its first cluster agree with the item.
        EXPECT_EQ(entry[11], Info(id, 2));
        std::int64_t cluster = entry[26] | (entry[27] << 8);
        std::int64_t firstSector = cluster == 0 ? -1 : 100 + (cluster - 2) * 4;
        EXPECT_EQ(firstSector, expected.firstSector);
    }
}

TEST_F(SampleSnapshot, UnknownIdsAnswerNotAvailable) {
    for (std::int32_t id : {-1, 22, 1 << 30, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(XWF_GetItemName(id), nullptr);
        EXPECT_EQ(XWF_GetItemSize(id), -1);
        EXPECT_EQ(XWF_GetItemParent(id), -1);
        std::int64_t record = 0, sector = 0;
        XWF_GetItemOfs(id, &record, &sector);
        EXPECT_EQ(record, -1);
        EXPECT_EQ(sector, -1);
        std::int32_t ok = 1;
        EXPECT_EQ(XWF_GetItemInformation(id, 4, &ok), -1);
        EXPECT_EQ(ok, 0);
    }
    XWF_GetItemOfs(1, nullptr, nullptr);  // null out-values are skipped
    EXPECT_EQ(XWF_GetItemInformation(1, 4, nullptr), 0);
}

TEST_F(SampleSnapshot, InformationTypesOutsideTheTableAreNotFound) {
    std::int32_t id = IdOf(u"/README.TXT");
    for (std::int32_t type : {0, 7, 10, 31, 38, -5}) {
        std::int32_t ok = 1;
        XWF_GetItemInformation(id, type, &ok);
        EXPECT_EQ(ok, 0) << "type " << type;
    }
    // The sample's files were written 2023-01-25 10:00:00; FAT keeps the
    // access date without a time, and no deletion time.
    constexpr std::int64_t kSampleDay = 1674604800LL * 10000000 + 116444736000000000;  // as FILETIME
    constexpr std::int64_t kHour = 36000000000;
    EXPECT_EQ(Info(id, 33), kSampleDay + 10 * kHour);
    EXPECT_EQ(Info(id, 34), kSampleDay);
    EXPECT_EQ(Info(id, 36), 0);
}

struct SectorCase {
    std::int64_t sector;
    const char* description;
    const char16_t* owner;  // path of the owning item, null for none
};

// The FAT16 layout: boot sector, 3 reserved sectors, two FATs of 32
// sectors, 32 sectors of root directory, then clusters of 4 sectors.
const SectorCase kSectorCases[] = {
    {0, "Boot sector", nullptr},
    {3, "Reserved sectors", nullptr},
    {4, "FAT 1", nullptr},
    {36, "FAT 2", nullptr},
    {67, "FAT 2", nullptr},
    {68, "(Root directory)", u"/"},
    {100, "README.TXT", u"/README.TXT"},
    {103, "README.TXT", u"/README.TXT"},  // the rest of its cluster (slack)
    {136, "_ecret.txt", u"/Documents/_ecret.txt"},  // deleted, clusters free
    {216, "big.bin", u"/Logs/big.bin"},  // fragment in a.bin's old clusters
    {232, "big.bin", u"/Logs/big.bin"},  // fragment after b.bin
    {5000, "free space", nullptr},
    {32767, "free space", nullptr},
};

TEST_F(SampleSnapshot, SectorMapTellsWhatEachSectorHolds) {
    for (const SectorCase& expected : kSectorCases) {
        SCOPED_TRACE(expected.sector);
        char16_t description[256];
        std::int32_t owner = -2;
        std::int32_t belongs = XWF_GetSectorContents(sample.VolumeHandle(), expected.sector, description, &owner);
        EXPECT_EQ(ToUtf8(description), expected.description);
        EXPECT_EQ(owner, expected.owner != nullptr ? IdOf(expected.owner) : -1);
        EXPECT_EQ(belongs, expected.owner != nullptr ? 1 : 0);
    }
}

TEST_F(SampleSnapshot, SectorsOutsideTheVolumeBelongToNothing) {
    for (std::int64_t sector : {std::int64_t{-1}, std::int64_t{32768}, INT64_MAX, INT64_MIN}) {
        char16_t description[256] = u"stale";
        std::int32_t owner = 7;
        EXPECT_EQ(XWF_GetSectorContents(sample.VolumeHandle(), sector, description, &owner), 0);
        EXPECT_EQ(description[0], 0);
        EXPECT_EQ(owner, -1);
    }
    // Either out-pointer may be null.
    std::int32_t owner = -2;
    XWF_GetSectorContents(sample.VolumeHandle(), 100, nullptr, &owner);
    EXPECT_EQ(owner, IdOf(u"/README.TXT"));
    EXPECT_EQ(XWF_GetSectorContents(sample.VolumeHandle(), 100, nullptr, nullptr), 1);
}

TEST_F(SampleSnapshot, VolumeGeometryIsTheFat16Layout) {
    std::int32_t fileSystem = 0;
    std::uint32_t bytesPerSector = 0, sectorsPerCluster = 0;
    std::int64_t clusters = 0, firstCluster = 0;
    XWF_GetVolumeInformation(sample.VolumeHandle(), &fileSystem, &bytesPerSector, &sectorsPerCluster, &clusters,
                             &firstCluster);
    EXPECT_EQ(fileSystem, 2);  // FAT16 in the host's table
    EXPECT_EQ(bytesPerSector, 512u);
    EXPECT_EQ(sectorsPerCluster, 4u);
    EXPECT_EQ(clusters, (32768 - 100) / 4);
    EXPECT_EQ(firstCluster, 100);
    XWF_GetVolumeInformation(sample.VolumeHandle(), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// An exFAT volume made by mkfs.exfat with a label: the label entry is not an
// item (as FAT's are not), everything else is, deleted entries included.
TEST(ExfatVolume, ItemsAreTheEntriesLessTheVolumeLabel) {
    AttachedEvidence exfat("sample-exfat.img");
    const ExpectedItem expected[] = {
        {u"/", u"", 4096, 0, 4120, true},
        {u"/$ALLOC_BITMAP", u"/", 192, 0, 4096, false},
        {u"/$UPCASE_TABLE", u"/", 5836, 0, 4104, false},
        {u"/readme.txt", u"/", 58, 0, 4128, false},
        {u"/Documents", u"/", 4096, 0, 4136, true},
        {u"/Documents/report.txt", u"/Documents", 71, 0, 4144, false},
        {u"/Documents/draft.txt", u"/Documents", 31, 1, 4152, false},
    };
    // The entries' attributes, FAT's bits (exfat_files.py writes archive
    // for files, directory for folders); no Unix permissions.
    const std::int64_t attributes[] = {0x10, 0, 0, 0x20, 0x10, 0x20, 0x20};
    ASSERT_EQ(XWF_GetItemCount(exfat.VolumeHandle()), std::size(expected));
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(std::size(expected)); ++id) {
        const ExpectedItem& item = expected[id];
        SCOPED_TRACE(ToUtf8(item.path));
        EXPECT_EQ(IdOf(item.path), id);
        EXPECT_EQ(XWF_GetItemParent(id), id == 0 ? -1 : IdOf(item.parent));
        EXPECT_EQ(XWF_GetItemSize(id), item.size);
        EXPECT_EQ(Info(id, 4), item.deletion);
        std::int64_t sector = 0;
        XWF_GetItemOfs(id, nullptr, &sector);
        EXPECT_EQ(sector, item.firstSector);
        EXPECT_EQ((Info(id, 3) & xthost::item_flag::kDirectory) != 0, item.directory);
        EXPECT_EQ(Info(id, 2), attributes[id]);
        EXPECT_EQ(Info(id, 3) & xthost::item_flag::kUnixPermissions, 0);
        EXPECT_EQ(NameOf(id).find("Volume Label"), std::string::npos) << NameOf(id);
    }
}

TEST(PartitionedDisk, EachPartitionIsAVolumeWithItsOwnSnapshot) {
    AttachedEvidence disk("sample-disk.img");
    ASSERT_EQ(disk.evidence->Volumes().size(), 3u);
    xthost::Host& host = xthost::Host::Instance();
    EXPECT_EQ(XWF_GetItemCount(disk.VolumeHandle(0)), 22u);
    EXPECT_EQ(XWF_GetItemCount(disk.VolumeHandle(1)), 3u);
    XWF_SelectVolumeSnapshot(disk.VolumeHandle(1));
    EXPECT_EQ(NameOf(1), "second.txt");
    std::int64_t sector = 0;
    XWF_GetItemOfs(1, nullptr, &sector);
    // The volume's own sector numbers: partition 2 starts at disk sector 34816.
    std::uint8_t data[37] = {};
    ASSERT_EQ(XWF_Read(disk.VolumeHandle(1), sector * 512, data, sizeof data), sizeof data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), sizeof data), "Second partition of the sample disk.\n");
    ASSERT_EQ(XWF_Read(disk.EvidenceHandle(), (34816 + sector) * 512, data, sizeof data), sizeof data);
    EXPECT_EQ(data[0], 'S');
    host.Select(disk.evidence->Volumes()[0].get());

    std::int32_t fileSystem = 0;
    XWF_GetVolumeInformation(disk.EvidenceHandle(), &fileSystem, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(fileSystem, -16);  // the physical disk
    char16_t description[256];
    XWF_GetSectorContents(disk.EvidenceHandle(), 0, description, nullptr);
    EXPECT_EQ(ToUtf8(description), "Partition table");
    XWF_GetSectorContents(disk.EvidenceHandle(), 34816, description, nullptr);
    EXPECT_EQ(ToUtf8(description), "Partition 2");
    XWF_GetSectorContents(disk.EvidenceHandle(), 38912, description, nullptr);
    EXPECT_EQ(ToUtf8(description), "Partition 3");
    EXPECT_EQ(ToUtf8(disk.evidence->Volumes()[2]->Name(1)), "Partition 3 (NTFS)");
    XWF_GetSectorContents(disk.EvidenceHandle(), 1000, description, nullptr);
    EXPECT_EQ(ToUtf8(description), "unpartitioned space");
}

}  // namespace
}  // namespace xthost_test

namespace xthost_test {
namespace {

// NTFS compresses a file in units of 16 clusters: a unit stored whole holds
// its bytes as they read, a shrunk one (its stored clusters, then a sparse
// run) holds other bytes, and a sparse unit none. Clusters of a sector here.
TEST(DataRuns, OnlyBytesStoredAsTheyReadHaveAVolumeOffset) {
    constexpr std::uint32_t kSector = 512;
    constexpr std::int64_t kUnit = 16 * kSector;
    const std::vector<xthost::SectorRun> runs = {{100, 16}, {200, 4}, {-1, 12}, {-1, 16}, {300, 16}};
    xthost::VolumeSnapshot snapshot;
    xthost::Item compressed;
    compressed.size = 4 * kUnit;
    compressed.runsBegin = snapshot.AddRuns(runs);
    compressed.runCount = static_cast<std::uint32_t>(runs.size());
    compressed.compressionUnitBytes = kUnit;
    xthost::Item sparse = compressed;
    sparse.compressionUnitBytes = 0;

    struct Case {
        std::int64_t offset;
        std::int64_t compressedAt;  // in the volume; -1 nowhere
        std::int64_t sparseAt;
    };
    const Case cases[] = {
        {10, 100 * kSector + 10, 100 * kSector + 10},          // a unit stored whole
        {kUnit + 10, -1, 200 * kSector + 10},                  // a shrunk unit's stored bytes
        {kUnit + 5 * kSector, -1, -1},                         // its sparse tail
        {2 * kUnit + 7, -1, -1},                               // a sparse unit
        {3 * kUnit + 3, 300 * kSector + 3, 300 * kSector + 3}, // a whole unit after holes
        {4 * kUnit, -1, -1},                                   // past the runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(snapshot.VolumeOffset(compressed, c.offset, kSector), c.compressedAt);
        EXPECT_EQ(snapshot.VolumeOffset(sparse, c.offset, kSector), c.sparseAt);
        if (c.sparseAt >= 0) {
            EXPECT_EQ(snapshot.ItemOffset(compressed, c.sparseAt, kSector), c.compressedAt >= 0 ? c.offset : -1);
            EXPECT_EQ(snapshot.ItemOffset(sparse, c.sparseAt, kSector), c.offset);
        }
    }
}

}  // namespace
}  // namespace xthost_test
