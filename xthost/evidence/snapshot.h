// The volume snapshot: every item of one volume, IDs 0..n-1 (the root
// directory is 0), with the items that the X-Tension creates appended.
#pragma once

#include <cstdint>
#include <string>
#include <deque>
#include <vector>

#include "xthost/evidence/item.h"

namespace xthost {

class VolumeSnapshot {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    // Items the file system gave, before any were created.
    std::int32_t OriginalCount() const { return originalCount_; }
    // Null for an ID that names no item.
    const Item* Find(std::int32_t id) const;
    Item* Find(std::int32_t id);

    std::int32_t Add(Item item);
    void SealOriginal() { originalCount_ = Count(); }
    std::int32_t Create(std::u16string name, std::uint32_t flags);

    // Makes `parent` (-1: none) the parent of `child`; refused (false) for
    // unknown IDs and for a parent inside the child's own subtree.
    bool SetParent(std::int32_t child, std::int32_t parent);

    std::uint32_t AddRuns(const std::vector<SectorRun>& runs);
    std::vector<SectorRun> RunsOf(const Item& item) const;
    // Where the item's byte at `offset` lies in the volume, and back: -1 when
    // the data there is not in the volume (sparse, beyond the runs, or in a
    // compression unit that compression shrank).
    std::int64_t VolumeOffset(const Item& item, std::int64_t offset, std::uint32_t sectorSize) const;
    std::int64_t ItemOffset(const Item& item, std::int64_t volumeOffset, std::uint32_t sectorSize) const;

    // The path from the root: "/" for the root, "/Documents/report.txt"
    // below it; an item outside the tree gives its name alone.
    std::u16string Path(std::int32_t id) const;
    // Flags with those that follow from the tree (children, subdirectories).
    std::uint32_t TreeFlags(std::int32_t id) const;
    // Files (not directories) anywhere below the item.
    std::int64_t FileCount(std::int32_t id) const;
    std::int32_t ChildCount(std::int32_t id) const;

private:
    bool StoredWhole(const Item& item, std::int64_t offset, std::uint32_t sectorSize) const;
    void RefreshTree() const;

    std::deque<Item> items_;  // a deque: items stay put when more are created
    std::vector<SectorRun> runs_;
    std::int32_t originalCount_ = 0;

    // Derived from the parents; rebuilt after any change to the tree.
    mutable bool treeValid_ = false;
    mutable std::vector<std::int32_t> childCounts_;
    mutable std::vector<std::int32_t> subdirectoryCounts_;
    mutable std::vector<std::int64_t> fileCounts_;
};

}  // namespace xthost
