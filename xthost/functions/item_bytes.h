// An item's bytes in memory, for the host functions that look at a whole
// file (pictures, metadata): only what could truly be read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "xthost/evidence/item_data.h"

namespace xthost {

// The first `limit` bytes of the item (all of it when it is smaller);
// nothing for an empty item or one that cannot be read that far. With
// `wholeOnly`, an item larger than `limit` gives nothing.
std::optional<std::vector<std::uint8_t>> ReadItemBytes(const ItemData& item, std::int64_t limit, bool wholeOnly);

}  // namespace xthost
