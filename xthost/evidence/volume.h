// A volume of the evidence: a partition of a disk image or a bare file
// system image, with its file system (when TSK recognises one), its volume
// snapshot, its sector map and what the run attaches to its items.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tsk/libtsk.h>

#include "xthost/evidence/annotations.h"
#include "xthost/evidence/digests.h"
#include "xthost/evidence/fat_layout.h"
#include "xthost/evidence/sector_map.h"
#include "xthost/evidence/snapshot.h"

namespace xthost {

struct VolumeGeometry {
    std::int32_t fileSystem = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::int64_t clusterCount = 0;
    std::int64_t firstClusterSector = 0;
};

class Volume {
public:
    // `number`: 1-based among the evidence's volumes; `partition`: 1-based
    // partition number, 0 for a bare file system image.
    Volume(TSK_IMG_INFO* image, std::string imageName, int number, int partition, std::int64_t offset,
           std::int64_t length, std::uint32_t sectorSize);
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    // Opens the file system at the volume's start; false when TSK recognises
    // none (the volume then has a root folder only).
    bool OpenFileSystem();
    // Reads every file and directory, allocated and deleted, into the snapshot.
    void TakeSnapshot();
    // Why the volume cannot be used: numbers of its file system that do not
    // fit or cannot be true. Empty when it can.
    const std::string& Refusal() const { return refusal_; }
    // Keeps the first reason given.
    void Refuse(const std::string& reason);
    // Damage met that left the volume usable, one line each: what could not
    // be read and what the volume holds instead.
    const std::vector<std::string>& Warnings() const { return warnings_; }
    void Warn(std::string line) { warnings_.push_back(std::move(line)); }

    int Number() const { return number_; }
    int Partition() const { return partition_; }
    std::int64_t Offset() const { return offset_; }
    std::int64_t Length() const { return length_; }
    std::uint32_t SectorSize() const { return sectorSize_; }
    TSK_FS_INFO* FileSystem() const { return fs_; }
    const std::optional<FatLayout>& Fat() const { return fat_; }
    const char* FileSystemName() const;
    std::int64_t FileSystemBytes() const;
    VolumeGeometry Geometry() const;

    // Name styles 1 (specific), 2 (plain) and 3 (generic); empty for others.
    std::u16string Name(std::uint32_t type) const;

    // Bytes read from the volume at `offset`; 0 outside it.
    std::uint32_t Read(std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) const;

    // What the sector holds and the item it belongs to (-1: none); false for
    // a sector outside the volume.
    bool DescribeSector(std::int64_t sector, std::u16string& description, std::int32_t& owner);

    VolumeSnapshot& Snapshot() { return snapshot_; }
    const VolumeSnapshot& Snapshot() const { return snapshot_; }
    Annotations& Notes() { return notes_; }
    const Annotations& Notes() const { return notes_; }
    std::map<std::int32_t, ItemDigests>& Digests() { return digests_; }
    const std::map<std::int32_t, ItemDigests>& Digests() const { return digests_; }

    // The block selected in the volume's window, if any.
    std::optional<std::pair<std::int64_t, std::int64_t>> block;

private:
    // TSK's block flags (allocated, metadata) of the block holding the sector.
    int SectorFlags(std::int64_t sector) const;
    std::u16string DescribeUnowned(std::int64_t sector) const;

    TSK_IMG_INFO* image_;
    std::string imageName_;
    int number_;
    int partition_;
    std::int64_t offset_;
    std::int64_t length_;
    std::uint32_t sectorSize_;
    TSK_FS_INFO* fs_ = nullptr;
    std::int64_t fileSystemBytes_ = 0;
    std::string refusal_;
    std::vector<std::string> warnings_;
    std::optional<FatLayout> fat_;
    VolumeSnapshot snapshot_;
    std::unique_ptr<SectorMap> sectorMap_;  // built at the first sector query
    Annotations notes_;
    std::map<std::int32_t, ItemDigests> digests_;
};

}  // namespace xthost
