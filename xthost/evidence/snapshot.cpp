/*
 * Keeps a volume's items in a list indexed by ID, and their data runs in one shared array of which
 * each item names a range. Add and SetParent mark the tree counts stale, and RefreshTree rebuilds
 * them when a flag or count is next asked for. VolumeOffset and ItemOffset walk the same runs in
 * opposite directions, and both ask StoredWhole whether the bytes there read as they are stored.
 */
#include "xthost/evidence/snapshot.h"

#include <algorithm>

namespace xthost {

const Item* VolumeSnapshot::Find(std::int32_t id) const {
    if (id < 0 || id >= Count()) return nullptr;
    return &items_[static_cast<std::size_t>(id)];
}

// A change made through this pointer does not mark the tree counts stale, so a parent is to be
// changed with SetParent.
Item* VolumeSnapshot::Find(std::int32_t id) {
    if (id < 0 || id >= Count()) return nullptr;
    return &items_[static_cast<std::size_t>(id)];
}

std::int32_t VolumeSnapshot::Add(Item item) {
    items_.push_back(std::move(item));
    treeValid_ = false;
    return Count() - 1;
}

std::int32_t VolumeSnapshot::Create(std::u16string name, std::uint32_t flags) {
    Item item;
    item.name = std::move(name);
    item.created = true;
    item.creationFlags = flags;
    item.flags = item_flag::kVirtual;
    return Add(std::move(item));
}

bool VolumeSnapshot::SetParent(std::int32_t child, std::int32_t parent) {
    Item* item = Find(child);
    if (item == nullptr || (parent != -1 && Find(parent) == nullptr)) return false;
    // Walking up from the new parent must not meet the child: no cycles.
    std::int32_t step = parent;
    // The guard ends the walk even if parents given through Add, which does not check them, form a
    // cycle. Those parents must be -1 or valid IDs, since they index the list directly.
    for (std::int32_t guard = 0; step != -1 && guard <= Count(); ++guard) {
        if (step == child) return false;
        step = items_[static_cast<std::size_t>(step)].parent;
    }
    item->parent = parent;
    treeValid_ = false;
    return true;
}

// Returns the index of the first run added, for the item's runsBegin. An index stays good when the
// array grows, where a pointer would not.
std::uint32_t VolumeSnapshot::AddRuns(const std::vector<SectorRun>& runs) {
    auto begin = static_cast<std::uint32_t>(runs_.size());
    runs_.insert(runs_.end(), runs.begin(), runs.end());
    return begin;
}

std::vector<SectorRun> VolumeSnapshot::RunsOf(const Item& item) const {
    auto begin = runs_.begin() + item.runsBegin;
    return std::vector<SectorRun>(begin, begin + item.runCount);
}

// Whether the compression unit that holds the item's byte at `offset` is
// stored whole, so that its bytes lie in the volume as they read: a unit
// that compression shrank ends in a sparse run, or in no run.
bool VolumeSnapshot::StoredWhole(const Item& item, std::int64_t offset, std::uint32_t sectorSize) const {
    const std::int64_t unit = item.compressionUnitBytes;
    if (unit <= 0) return true;
    // With units of 65536 bytes, offset 70000 falls in the unit from 65536 to 131072.
    const std::int64_t unitStart = offset - offset % unit;
    const std::int64_t unitEnd = unitStart + unit;
    std::int64_t runStart = 0;
    for (std::uint32_t i = 0; i < item.runCount && runStart < unitEnd; ++i) {
        const SectorRun& run = runs_[item.runsBegin + i];
        std::int64_t runEnd = runStart + run.sectorCount * sectorSize;
        if (runEnd > unitStart && run.firstSector < 0) return false;
        runStart = runEnd;
    }
    return runStart >= unitEnd;
}

std::int64_t VolumeSnapshot::VolumeOffset(const Item& item, std::int64_t offset, std::uint32_t sectorSize) const {
    if (offset < 0) return -1;
    // Resident data lies in one piece, so the item's size is the only bound and the runs are not
    // consulted.
    if (item.residentOffset >= 0) return offset < item.size ? item.residentOffset + offset : -1;
    if (!StoredWhole(item, offset, sectorSize)) return -1;
    std::int64_t runStart = 0;
    for (std::uint32_t i = 0; i < item.runCount; ++i) {
        const SectorRun& run = runs_[item.runsBegin + i];
        std::int64_t runBytes = run.sectorCount * sectorSize;
        // The first run that ends past the offset holds it. With 512-byte sectors and runs of 8
        // sectors at 100 and at 300, offset 5000 is 904 bytes into the second run, at 300 * 512 +
        // 904 = 154504.
        if (offset < runStart + runBytes) {
            return run.firstSector < 0 ? -1 : run.firstSector * sectorSize + (offset - runStart);
        }
        runStart += runBytes;
    }
    return -1;
}

std::int64_t VolumeSnapshot::ItemOffset(const Item& item, std::int64_t volumeOffset, std::uint32_t sectorSize) const {
    std::int64_t runStart = 0;
    for (std::uint32_t i = 0; i < item.runCount; ++i) {
        const SectorRun& run = runs_[item.runsBegin + i];
        std::int64_t runBytes = run.sectorCount * sectorSize;
        std::int64_t first = run.firstSector * sectorSize;
        // Without the sparse test, a run of 8 sectors with start -1 would span -512 to 3584 and
        // claim the volume's first bytes. Resident data is not looked up here: an item without
        // runs gives -1.
        if (run.firstSector >= 0 && volumeOffset >= first && volumeOffset < first + runBytes) {
            std::int64_t offset = runStart + (volumeOffset - first);
            // Compressed bytes are no byte of the data as it reads.
            return StoredWhole(item, offset, sectorSize) ? offset : -1;
        }
        runStart += runBytes;
    }
    return -1;
}

std::u16string VolumeSnapshot::Path(std::int32_t id) const {
    const Item* item = Find(id);
    if (item == nullptr) return {};
    if (id == 0 && !item->created) return u"/";
    std::vector<const std::u16string*> names;
    bool reachesRoot = false;
    for (std::int32_t step = id, guard = 0; step != -1 && guard <= Count(); ++guard) {
        // The root ends the climb without adding its name, so paths begin with a slash and not
        // with the root's display name.
        if (step == 0) {
            reachesRoot = true;
            break;
        }
        const Item& current = items_[static_cast<std::size_t>(step)];
        names.push_back(&current.name);
        step = current.parent;
    }
    // A chain that ends at -1, or that the guard cut off, never met the root.
    if (!reachesRoot) return item->name;
    std::u16string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        path += u'/';
        path += **name;
    }
    return path;
}

void VolumeSnapshot::RefreshTree() const {
    // A rebuild goes over all items, so many changes followed by one query cost a single pass. It
    // writes mutable members from const methods, so threads must not share the first query after a
    // change.
    if (treeValid_) return;
    std::size_t count = items_.size();
    childCounts_.assign(count, 0);
    subdirectoryCounts_.assign(count, 0);
    fileCounts_.assign(count, 0);
    for (std::size_t id = 0; id < count; ++id) {
        const Item& item = items_[id];
        if (item.parent < 0 || static_cast<std::size_t>(item.parent) >= count) continue;
        auto parent = static_cast<std::size_t>(item.parent);
        // Children are counted for the direct parent alone, files for every ancestor:
        // /Documents/report.txt adds one file to both Documents and the root, but one child only
        // to Documents.
        ++childCounts_[parent];
        if (item.IsDirectory()) ++subdirectoryCounts_[parent];
        if (item.IsDirectory()) continue;
        // Every ancestor counts the file; SetParent keeps the tree free of cycles.
        for (std::int32_t step = item.parent, guard = 0; step >= 0 && guard <= Count(); ++guard) {
            ++fileCounts_[static_cast<std::size_t>(step)];
            step = items_[static_cast<std::size_t>(step)].parent;
        }
    }
    treeValid_ = true;
}

std::uint32_t VolumeSnapshot::TreeFlags(std::int32_t id) const {
    const Item* item = Find(id);
    if (item == nullptr) return 0;
    // The refresh must come before the counts are indexed, since they have no entry yet for an
    // item added after the last one.
    RefreshTree();
    std::uint32_t flags = item->flags;
    if (childCounts_[static_cast<std::size_t>(id)] > 0) flags |= item_flag::kHasChildren;
    if (subdirectoryCounts_[static_cast<std::size_t>(id)] > 0) flags |= item_flag::kHasSubdirectories;
    return flags;
}

std::int64_t VolumeSnapshot::FileCount(std::int32_t id) const {
    if (Find(id) == nullptr) return 0;
    RefreshTree();
    return fileCounts_[static_cast<std::size_t>(id)];
}

std::int32_t VolumeSnapshot::ChildCount(std::int32_t id) const {
    if (Find(id) == nullptr) return 0;
    RefreshTree();
    return childCounts_[static_cast<std::size_t>(id)];
}

}  // namespace xthost
