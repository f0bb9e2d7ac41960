// An evidence object: one disk image (raw, split raw or E01) opened with
// TSK, and its volumes: the partitions of a partition table, or the image
// itself when it holds a bare file system.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tsk/libtsk.h>

#include "xthost/evidence/ewf_image.h"
#include "xthost/evidence/volume.h"

namespace xthost {

struct PartitionEntry {
    std::int64_t firstSector;
    std::int64_t sectorCount;
    int volumeIndex;  // index into Volumes()
};

// One of the files that an image is read from, and its size in bytes when
// it was opened (a device's: as the image's reader found it; none when not
// known).
struct EvidenceFile {
    std::string path;
    std::optional<std::int64_t> size;
};

class Evidence {
public:
    // Opens the image (its segments in order, or the first segment alone)
    // and takes every volume's snapshot. Null with a one-line reason when
    // the image is missing, truncated or not recognised. With
    // `allowIncomplete` a raw image shorter than its file system or
    // partitions, and an E01 set whose last segments are missing, are read
    // with the missing range as zeros, and a line of Damage() names it.
    static std::unique_ptr<Evidence> Open(const std::vector<std::string>& paths, std::string& error,
                                          bool allowIncomplete = false);
    ~Evidence();
    Evidence(const Evidence&) = delete;
    Evidence& operator=(const Evidence&) = delete;

    const std::string& FileName() const { return fileName_; }
    // The first image file's absolute path.
    const std::string& Path() const { return path_; }
    // The files the image is read from, in order, as they were opened: the
    // segments of an E01 set as libewf found them, the parts of a split raw
    // image as TSK found them (from the first part alone, when only it was
    // given).
    const std::vector<EvidenceFile>& Files() const { return files_; }
    std::int64_t Size() const { return image_->size; }
    std::uint32_t SectorSize() const { return sectorSize_; }
    bool Partitioned() const { return !partitions_.empty(); }
    const std::vector<std::unique_ptr<Volume>>& Volumes() const { return volumes_; }
    // Damage met while opening that did not stop it: one line each (what was
    // left out and what was read instead).
    const std::vector<std::string>& Damage() const { return damage_; }

    // The E01 segment set the image is read from; null for a raw image.
    const EwfImage* Ewf() const { return ewf_.get(); }
    // The ranges read so far whose data could not be read true.
    std::vector<ByteRange> DamagedRanges() const { return ewf_ ? ewf_->DamagedRanges() : std::vector<ByteRange>{}; }

    // Bytes read from the image at `offset`; 0 outside it.
    std::uint32_t Read(std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) const;
    // Name styles as volumes have them, for the disk as a whole.
    std::u16string Name(std::uint32_t type) const;
    // "Partition table", "Partition 2", "unpartitioned space"; false outside
    // the image.
    bool DescribeSector(std::int64_t sector, std::u16string& description) const;

private:
    Evidence() = default;

    std::unique_ptr<EwfImage> ewf_;  // outlives image_, which reads through it
    TSK_IMG_INFO* image_ = nullptr;
    std::string fileName_;
    std::string path_;
    std::vector<EvidenceFile> files_;
    std::uint32_t sectorSize_ = 512;
    std::vector<PartitionEntry> partitions_;
    std::vector<std::unique_ptr<Volume>> volumes_;
    std::vector<std::string> damage_;
};

}  // namespace xthost
