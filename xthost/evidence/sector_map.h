// Which item each sector of a volume belongs to, built from the items' data
// runs; allocated items win over deleted ones that claim the same sectors.
#pragma once

#include <cstdint>
#include <vector>

#include "xthost/evidence/snapshot.h"

namespace xthost {

class SectorMap {
public:
    explicit SectorMap(const VolumeSnapshot& snapshot);
    // The item that owns the sector, -1 for none.
    std::int32_t Owner(std::int64_t sector) const;

private:
    struct Interval {
        std::int64_t start;
        std::int64_t end;  // exclusive
        std::int32_t item;
    };
    // Sorted by start; reach[i] is the largest end among intervals 0..i, so
    // that a lookup can stop walking back once no earlier interval reaches.
    struct Layer {
        std::vector<Interval> intervals;
        std::vector<std::int64_t> reach;
        void Seal();
        std::int32_t Owner(std::int64_t sector) const;
    };
    Layer allocated_;
    Layer deleted_;
};

}  // namespace xthost
