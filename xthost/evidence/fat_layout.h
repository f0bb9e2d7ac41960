// Where the areas of a FAT12/16/32 volume lie, read from its boot sector:
// what TSK keeps to itself but the host needs for record offsets, cluster
// geometry and sector descriptions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xthost {

struct FatLayout {
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t reservedSectors = 0;
    std::uint32_t fatCount = 0;
    std::uint32_t sectorsPerFat = 0;
    std::int64_t firstDataSector = 0;     // FAT12/16: the root directory area
    std::int64_t firstClusterSector = 0;  // the sector of cluster 2
    std::int64_t clusterCount = 0;
    std::int64_t totalSectors = 0;
    std::string label;                    // empty when the volume has none

    // The byte offset in the volume of the directory entry that TSK
    // addresses as `inode` (entries start at inode 3), -1 for others.
    std::int64_t DirectoryEntryOffset(std::uint64_t inode) const;
};

// Parses the 512-byte boot sector; nothing when it is not a FAT boot sector.
std::optional<FatLayout> ParseFatBootSector(const std::uint8_t* sector, bool fat32);

}  // namespace xthost
