// The directory entries of an exFAT volume, as TSK numbers them: entry n of
// the cluster heap is inode n + 3. TSK makes some entries into files that
// are no items of the volume (its label); their type tells them apart.
#pragma once

#include <cstdint>
#include <optional>

namespace xthost {

class Volume;

class ExfatEntries {
public:
    // Nothing when the volume's boot sector is not exFAT's.
    static std::optional<ExfatEntries> Of(Volume& volume);

    // Whether TSK's inode is the volume label entry (in use or not).
    bool IsVolumeLabel(std::uint64_t inode) const;
    // Whether TSK's inode is the allocation bitmap's or the up-case table's
    // entry: the file system's own tables, which TSK gives as files.
    bool IsFileSystemTable(std::uint64_t inode) const;
    // The attributes of a file or folder's entry (in use or not), the same
    // bits as a FAT directory entry's; nothing for another kind of entry.
    std::optional<std::uint16_t> FileAttributes(std::uint64_t inode) const;

private:
    // The entry's 32 bytes; false outside the volume.
    bool ReadEntry(std::uint64_t inode, std::uint8_t (&entry)[32]) const;

    ExfatEntries(Volume& volume, std::int64_t heapOffset) : volume_(&volume), heapOffset_(heapOffset) {}

    Volume* volume_;
    std::int64_t heapOffset_;  // byte offset of the cluster heap in the volume
};

}  // namespace xthost
