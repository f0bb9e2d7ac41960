/*
 * Finds the item that holds a sector by binary search over half-open sector intervals. The
 * constructor copies the runs of the snapshot's items into an allocated and a deleted layer and
 * then seals both, as lookups need the sorted order and the reach. Runs added to the snapshot
 * later do not show here.
 */
#include "xthost/evidence/sector_map.h"

#include <algorithm>

namespace xthost {

SectorMap::SectorMap(const VolumeSnapshot& snapshot) {
    for (std::int32_t id = 0; id < snapshot.Count(); ++id) {
        const Item& item = *snapshot.Find(id);
        if (item.created) continue;
        Layer& layer = item.deletion == deletion::kExisting ? allocated_ : deleted_;
        for (const SectorRun& run : snapshot.RunsOf(item)) {
            if (run.firstSector < 0 || run.sectorCount <= 0) continue;
            layer.intervals.push_back({run.firstSector, run.firstSector + run.sectorCount, id});
        }
    }
    allocated_.Seal();
    deleted_.Seal();
}

void SectorMap::Layer::Seal() {
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const Interval& a, const Interval& b) { return a.start < b.start; });
    reach.resize(intervals.size());
    std::int64_t farthest = 0;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        farthest = std::max(farthest, intervals[i].end);
        reach[i] = farthest;
    }
}

std::int32_t SectorMap::Layer::Owner(std::int64_t sector) const {
    auto after = std::upper_bound(intervals.begin(), intervals.end(), sector,
                                  [](std::int64_t value, const Interval& interval) { return value < interval.start; });
    // Goes back from the last interval that starts at or before the sector, so the latest start
    // wins where intervals overlap. With 0-100 and 10-20, sector 50 misses the second, whose reach
    // of 100 sends the walk on to the first.
    for (auto index = after - intervals.begin(); index > 0; --index) {
        auto i = static_cast<std::size_t>(index - 1);
        if (reach[i] <= sector) break;
        if (intervals[i].end > sector) return intervals[i].item;
    }
    return -1;
}

std::int32_t SectorMap::Owner(std::int64_t sector) const {
    std::int32_t owner = allocated_.Owner(sector);
    return owner != -1 ? owner : deleted_.Owner(sector);
}

}  // namespace xthost
