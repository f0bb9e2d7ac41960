/*
 * Reads single 32-byte directory entries from an exFAT volume and tells their kind by the type
 * byte. Of checks the boot sector and works out where the cluster heap starts; the queries then
 * pass an inode to ReadEntry, which turns it into a byte offset, and test the entry it fills.
 * Entries are not kept between queries, and a failed read gets the same answer as an entry of
 * another kind.
 */
#include "xthost/evidence/exfat_entries.h"

#include <cstring>

#include "xthost/evidence/checked.h"
#include "xthost/evidence/volume.h"

namespace xthost {
namespace {

constexpr std::uint64_t kFirstEntryInode = 3;
constexpr std::int64_t kEntrySize = 32;
constexpr std::uint8_t kVolumeLabelType = 0x03;  // 0x83 in use
constexpr std::uint8_t kAllocationBitmapType = 0x01;  // 0x81 in use
constexpr std::uint8_t kUpCaseTableType = 0x02;       // 0x82 in use
constexpr std::uint8_t kFileType = 0x05;         // 0x85 in use
constexpr std::size_t kFileAttributesOffset = 4;
constexpr std::uint8_t kTypeCode = 0x7F;  // less the in-use bit

}  // namespace

// The result keeps a pointer to the volume, which must therefore outlive it.
std::optional<ExfatEntries> ExfatEntries::Of(Volume& volume) {
    std::uint8_t boot[512] = {};
    if (volume.Read(0, boot, sizeof boot) != sizeof boot || std::memcmp(boot + 3, "EXFAT   ", 8) != 0) {
        return std::nullopt;
    }
    std::uint8_t sectorShift = boot[108];
    std::uint32_t heapSector = static_cast<std::uint32_t>(boot[88]) | (static_cast<std::uint32_t>(boot[89]) << 8) |
                               (static_cast<std::uint32_t>(boot[90]) << 16) |
                               (static_cast<std::uint32_t>(boot[91]) << 24);
    // exFAT's sectors have 512 to 4096 bytes.
    if (sectorShift < 9 || sectorShift > 12) return std::nullopt;
    // The range check has to come before this shift: with at most 12 bits, a 32-bit sector number
    // stays within 44 bits. Sector 4096 with shift 9 gives byte 2097152.
    return ExfatEntries(volume, static_cast<std::int64_t>(heapSector) << sectorShift);
}

bool ExfatEntries::ReadEntry(std::uint64_t inode, std::uint8_t (&entry)[32]) const {
    // The unsigned subtraction below would wrap for inodes 0 to 2. Inode 5 is entry 2, 64 bytes
    // into the heap.
    if (inode < kFirstEntryInode) return false;
    Checked offset = Checked(heapOffset_) + Checked(inode - kFirstEntryInode) * kEntrySize;
    return offset.Fits() && volume_->Read(offset.Value(), entry, sizeof entry) == sizeof entry;
}

bool ExfatEntries::IsVolumeLabel(std::uint64_t inode) const {
    std::uint8_t entry[kEntrySize] = {};
    return ReadEntry(inode, entry) && (entry[0] & kTypeCode) == kVolumeLabelType;
}

bool ExfatEntries::IsFileSystemTable(std::uint64_t inode) const {
    std::uint8_t entry[kEntrySize] = {};
    if (!ReadEntry(inode, entry)) return false;
    const std::uint8_t type = entry[0] & kTypeCode;
    return type == kAllocationBitmapType || type == kUpCaseTableType;
}

std::optional<std::uint16_t> ExfatEntries::FileAttributes(std::uint64_t inode) const {
    std::uint8_t entry[kEntrySize] = {};
    // With the in-use bit masked off, 0x85 and 0x05 both pass, so deleted files have attributes
    // too.
    if (!ReadEntry(inode, entry) || (entry[0] & kTypeCode) != kFileType) return std::nullopt;
    return static_cast<std::uint16_t>(entry[kFileAttributesOffset] | (entry[kFileAttributesOffset + 1] << 8));
}

}  // namespace xthost
