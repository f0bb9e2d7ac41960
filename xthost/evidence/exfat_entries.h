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

private:
    ExfatEntries(Volume& volume, std::int64_t heapOffset) : volume_(&volume), heapOffset_(heapOffset) {}

    Volume* volume_;
    std::int64_t heapOffset_;  // byte offset of the cluster heap in the volume
};

}  // namespace xthost
