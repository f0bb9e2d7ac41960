// The search-hit record that the host passes to XT_ProcessSearchHit: 40
// bytes, little-endian, owned by the host and valid during the call.
#pragma once

#include <cstddef>
#include <cstdint>

struct SearchHitInfo {
    std::int32_t recordSize;
    std::int32_t itemId;            // -1 when the hit lies in no item
    std::int64_t relativeOffset;    // from the start of the item
    std::int64_t absoluteOffset;    // from the start of the volume
    const char* hitText;            // the hit's bytes, may be null
    std::uint16_t searchTermId;
    std::uint16_t length;           // bytes of hit text
    std::uint16_t codePage;
    std::uint16_t flags;
};
static_assert(sizeof(SearchHitInfo) == 40, "the record is 40 bytes");
static_assert(offsetof(SearchHitInfo, hitText) == 24 && offsetof(SearchHitInfo, length) == 34,
              "field offsets as the host writes them");
