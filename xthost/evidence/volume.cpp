/*
 * Opens the file system at a volume's offset through TSK and answers questions about its geometry,
 * names, bytes and sectors. OpenFileSystem sets fs_ and, for FAT other than exFAT, fat_ from the
 * boot sector; later answers depend on which of the two is set, with plain sectors as the
 * fallback. DescribeSector first looks for an owning item in a map made from the snapshot, then
 * falls back on the layout and TSK's allocation flags.
 */
#include "xthost/evidence/volume.h"

#include <algorithm>

#include "xthost/evidence/checked.h"
#include "xthost/evidence/file_system_codes.h"
#include "xthost/evidence/library_bounds.h"
#include "xthost/text.h"

namespace xthost {
namespace {

// The smallest record that describes one item in any file system TSK reads
// (a FAT directory entry): a file system cannot hold more items than its
// size divided by this. A few more for TSK's own virtual files.
constexpr std::int64_t kSmallestItemRecord = 32;
constexpr std::int64_t kVirtualItems = 16;

}  // namespace

Volume::Volume(TSK_IMG_INFO* image, std::string imageName, int number, int partition, std::int64_t offset,
               std::int64_t length, std::uint32_t sectorSize)
    : image_(image),
      imageName_(std::move(imageName)),
      number_(number),
      partition_(partition),
      offset_(offset),
      length_(length),
      sectorSize_(sectorSize) {}

Volume::~Volume() {
    if (fs_ == nullptr) return;
    // Must come before the close, since it still works on the open file system.
    UnboundFolders(fs_);
    tsk_fs_close(fs_);
}

// True means that TSK recognised a file system, even if it is then refused: fs_ stays open and
// refusal_ tells why. False leaves fs_ null.
bool Volume::OpenFileSystem() {
    fs_ = tsk_fs_open_img(image_, offset_, TSK_FS_TYPE_DETECT);
    if (fs_ == nullptr) {
        tsk_error_reset();
        return false;
    }
    BoundFolders(fs_);
    Checked bytes = Checked(fs_->block_count) * fs_->block_size;
    if (!bytes.Fits() || fs_->block_size == 0) {
        Refuse("its file system's size does not fit: " + std::to_string(fs_->block_count) + " blocks of " +
               std::to_string(fs_->block_size) + " bytes");
        return true;
    }
    fileSystemBytes_ = bytes.Value();
    // Walks and orphan searches take time for every item the metadata claims.
    if (Checked(fs_->inum_count).ValueOr(INT64_MAX) > fileSystemBytes_ / kSmallestItemRecord + kVirtualItems) {
        // A file system of 1 MiB may claim 1048576 / 32 + 16 = 32784 items; one more is refused.
        Refuse("its file system claims " + std::to_string(fs_->inum_count) + " items, more than its " +
               std::to_string(fileSystemBytes_) + " bytes can hold");
        return true;
    }
    // exFAT counts as FAT for TSK but lays out its boot sector differently, so it takes the
    // general path. So does a volume whose first 512 bytes can't be read in full, as fat_ then
    // stays empty.
    if (TSK_FS_TYPE_ISFAT(fs_->ftype) && fs_->ftype != TSK_FS_TYPE_EXFAT) {
        std::uint8_t bootSector[512];
        if (Read(0, bootSector, sizeof bootSector) == sizeof bootSector) {
            fat_ = ParseFatBootSector(bootSector, fs_->ftype == TSK_FS_TYPE_FAT32);
        }
    }
    return true;
}

const char* Volume::FileSystemName() const { return fs_ != nullptr ? xthost::FileSystemName(fs_->ftype) : "none"; }

std::int64_t Volume::FileSystemBytes() const { return fileSystemBytes_; }

void Volume::Refuse(const std::string& reason) {
    // The first reason stands; later ones are dropped.
    if (refusal_.empty()) refusal_ = reason;
}

VolumeGeometry Volume::Geometry() const {
    VolumeGeometry geometry;
    geometry.bytesPerSector = sectorSize_;
    geometry.sectorsPerCluster = 1;
    // Without a file system each sector counts as a cluster, and a partial sector at the end is
    // left out.
    geometry.clusterCount = length_ / sectorSize_;
    if (fat_) {
        geometry.fileSystem = FileSystemCode(fs_->ftype);
        geometry.bytesPerSector = fat_->bytesPerSector;
        geometry.sectorsPerCluster = fat_->sectorsPerCluster;
        geometry.clusterCount = fat_->clusterCount;
        geometry.firstClusterSector = fat_->firstClusterSector;
    } else if (fs_ != nullptr) {
        geometry.fileSystem = FileSystemCode(fs_->ftype);
        // Blocks of 4096 bytes on 512-byte sectors give 8; a block smaller than a sector would
        // give 0, hence the lower limit of 1.
        geometry.sectorsPerCluster = std::max<std::uint32_t>(1, fs_->block_size / sectorSize_);
        geometry.clusterCount = static_cast<std::int64_t>(fs_->block_count);
    }
    return geometry;
}

std::u16string Volume::Name(std::uint32_t type) const {
    std::string partition = "Partition " + std::to_string(partition_);
    std::string detail = std::string(" (") + FileSystemName();
    if (fat_ && !fat_->label.empty()) detail += ", " + fat_->label;
    detail += ")";
    std::string name;
    // For partition 2 of "disk.dd" without a file system, type 1 gives "Partition 2 (none)", type
    // 2 "disk.dd, Partition 2" and type 3 "Partition 2". Other types give an empty name.
    switch (type) {
        case 1: name = (partition_ > 0 ? partition : imageName_) + detail; break;
        case 2: name = partition_ > 0 ? imageName_ + ", " + partition : imageName_; break;
        case 3: name = partition_ > 0 ? partition : "Volume " + std::to_string(number_); break;
        default: break;
    }
    return ToUtf16(name);
}

std::uint32_t Volume::Read(std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) const {
    if (buffer == nullptr || offset < 0 || offset >= length_ || count == 0) return 0;
    // Stops at the volume's end so that a read can't run into what follows in the image: 512 bytes
    // wanted at offset 900 of 1000 become 100.
    auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(count, length_ - offset));
    ssize_t got = tsk_img_read(image_, offset_ + offset, reinterpret_cast<char*>(buffer), wanted);
    // A failed read looks the same as an empty one to the caller: both give 0.
    if (got < 0) {
        tsk_error_reset();
        return 0;
    }
    return static_cast<std::uint32_t>(got);
}

int Volume::SectorFlags(std::int64_t sector) const {
    // Needs fs_ set. Converts sectors to TSK blocks: with 512-byte sectors and 4096-byte blocks,
    // sector 17 is in block 2.
    TSK_DADDR_T address = static_cast<TSK_DADDR_T>(sector) * sectorSize_ / fs_->block_size;
    // No flags means not allocated, so DescribeUnowned calls such a sector free space.
    if (address > fs_->last_block) return 0;
    int flags = fs_->block_getflags(fs_, address);
    tsk_error_reset();
    return flags;
}

std::u16string Volume::DescribeUnowned(std::int64_t sector) const {
    if (fs_ == nullptr) return u"unknown file system";
    if (fat_) {
        const FatLayout& fat = *fat_;
        std::int64_t dataEnd = fat.firstClusterSector + fat.clusterCount * fat.sectorsPerCluster;
        // The tests run upward through the volume, each relying on the ones before to have taken
        // the lower sectors.
        if (sector == 0) return u"Boot sector";
        if (sector < fat.reservedSectors) return u"Reserved sectors";
        if (sector < fat.firstDataSector) {
            // With 32 reserved sectors and 1000 per FAT, sector 1500 gives 1468 / 1000 + 1 = 2.
            // The minimum of 1 prevents a division by zero.
            auto table = (sector - fat.reservedSectors) / std::max<std::uint32_t>(1, fat.sectorsPerFat) + 1;
            return ToUtf16("FAT " + std::to_string(table));
        }
        if (sector < fat.firstClusterSector) return u"Root directory";
        if (sector >= dataEnd) return u"volume slack";
    } else if (sector * static_cast<std::int64_t>(sectorSize_) >= FileSystemBytes()) {
        return u"volume slack";
    }
    int flags = SectorFlags(sector);
    if ((flags & TSK_FS_BLOCK_FLAG_ALLOC) == 0) return u"free space";
    return (flags & TSK_FS_BLOCK_FLAG_META) != 0 && !fat_ ? u"file system data" : u"allocated space";
}

// True only if an item owns the sector. False still comes with a description, except for a sector
// outside the volume, where it stays empty.
bool Volume::DescribeSector(std::int64_t sector, std::u16string& description, std::int32_t& owner) {
    description.clear();
    owner = -1;
    if (sector < 0 || sector >= length_ / sectorSize_) return false;
    if (fs_ != nullptr) {
        // Built at the first query that needs it and then reused.
        if (!sectorMap_) sectorMap_ = std::make_unique<SectorMap>(snapshot_);
        owner = sectorMap_->Owner(sector);
    }
    if (owner != -1) {
        description = snapshot_.Find(owner)->name;
        return true;
    }
    description = DescribeUnowned(sector);
    return false;
}

}  // namespace xthost
