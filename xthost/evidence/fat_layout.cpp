/*
 * Works out the geometry of a FAT volume from its boot sector and finds directory entries in it by
 * inode. ParseFatBootSector reads the raw fields first and rejects unusable ones, then derives
 * each area's start from the one before it: reserved sectors, FATs, root directory, clusters.
 * DirectoryEntryOffset relies on the sector numbers and sizes stored there.
 */
#include "xthost/evidence/fat_layout.h"

#include "xthost/evidence/checked.h"

namespace xthost {
namespace {

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string TrimmedLabel(const std::uint8_t* field) {
    std::string label(reinterpret_cast<const char*>(field), 11);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\0')) label.pop_back();
    // The padding must be gone before this comparison, as the field is always 11 bytes long.
    if (label == "NO NAME") label.clear();
    return label;
}

constexpr std::uint64_t kFirstEntryInode = 3;
constexpr std::int64_t kEntrySize = 32;

}  // namespace

std::int64_t FatLayout::DirectoryEntryOffset(std::uint64_t inode) const {
    if (inode < kFirstEntryInode) return -1;
    // Entries count from the first data sector: if that is 19, with 512-byte sectors, inode 5 lies
    // at 19 * 512 + 64 = 9792. Offsets at or past the volume's end give -1.
    Checked offset = Checked(firstDataSector) * bytesPerSector + Checked(inode - kFirstEntryInode) * kEntrySize;
    return offset.Fits() && offset.Value() < totalSectors * static_cast<std::int64_t>(bytesPerSector) ? offset.Value()
                                                                                                       : -1;
}

std::optional<FatLayout> ParseFatBootSector(const std::uint8_t* sector, bool fat32) {
    FatLayout layout;
    layout.bytesPerSector = Le16(sector + 11);
    layout.sectorsPerCluster = sector[13];
    layout.reservedSectors = Le16(sector + 14);
    layout.fatCount = sector[16];
    std::uint32_t rootEntries = Le16(sector + 17);
    std::uint32_t totalSectors = Le16(sector + 19);
    // A zero 16-bit field means that the count is in the 32-bit one.
    if (totalSectors == 0) totalSectors = Le32(sector + 32);
    layout.sectorsPerFat = Le16(sector + 22);
    if (layout.sectorsPerFat == 0) layout.sectorsPerFat = Le32(sector + 36);
    // Sector and cluster size are divisors below, so neither may be zero.
    if (layout.bytesPerSector < 512 || layout.sectorsPerCluster == 0 || layout.fatCount == 0 || totalSectors == 0) {
        return std::nullopt;
    }
    layout.totalSectors = totalSectors;
    layout.firstDataSector = layout.reservedSectors + static_cast<std::int64_t>(layout.fatCount) * layout.sectorsPerFat;
    // Rounded up to whole sectors: 224 entries take 7168 bytes, 14 sectors of 512.
    std::int64_t rootSectors = (rootEntries * kEntrySize + layout.bytesPerSector - 1) / layout.bytesPerSector;
    // FAT32 keeps its root directory in ordinary clusters, so no fixed area is skipped.
    layout.firstClusterSector = layout.firstDataSector + (fat32 ? 0 : rootSectors);
    // Keeps the cluster count from going negative.
    if (layout.firstClusterSector > layout.totalSectors) return std::nullopt;
    layout.clusterCount = (layout.totalSectors - layout.firstClusterSector) / layout.sectorsPerCluster;
    layout.label = TrimmedLabel(sector + (fat32 ? 71 : 43));
    return layout;
}

}  // namespace xthost
