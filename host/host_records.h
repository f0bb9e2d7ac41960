// The records that host functions read or write, laid out as the host lays
// them out: 2-byte packing, and every size and offset checked here. Under
// default alignment EventInfo and SrcInfo would move their 64-bit fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host_function_types.h"

namespace host {

#pragma pack(push, 2)

// XWF_GetRasterImage's in/out record.
struct RasterImageInfo {
    std::uint32_t size;  // 32, set before every call
    std::int32_t itemId;
    Handle item;  // from XWF_OpenItem
    std::uint32_t flags;
    std::uint32_t width;   // in: maximum or 0; out: width
    std::uint32_t height;  // in: maximum or 0; out: height
    std::uint32_t resultSize;
};

// An event of the timeline (XWF_AddEvent, XWF_GetEvent).
struct EventInfo {
    std::int32_t size;  // 48, set before every call
    Handle evidence;
    std::uint32_t eventType;
    std::uint32_t flags;
    std::uint64_t timeStamp;  // FILETIME
    std::int32_t itemId;
    std::int64_t offset;
    const char* description;  // 8-bit, ASCII or UTF-8
};

// The data of a file that XWF_CreateFile creates from memory.
struct SrcInfo {
    std::uint32_t size;  // 20
    std::int64_t bufferSize;
    const void* buffer;
};

#pragma pack(pop)

static_assert(sizeof(RasterImageInfo) == 32);
static_assert(offsetof(RasterImageInfo, itemId) == 4 && offsetof(RasterImageInfo, item) == 8 &&
              offsetof(RasterImageInfo, flags) == 16 && offsetof(RasterImageInfo, width) == 20 &&
              offsetof(RasterImageInfo, height) == 24 && offsetof(RasterImageInfo, resultSize) == 28);
static_assert(sizeof(EventInfo) == 48);
static_assert(offsetof(EventInfo, evidence) == 4 && offsetof(EventInfo, eventType) == 12 &&
              offsetof(EventInfo, flags) == 16 && offsetof(EventInfo, timeStamp) == 20 &&
              offsetof(EventInfo, itemId) == 28 && offsetof(EventInfo, offset) == 32 &&
              offsetof(EventInfo, description) == 40);
static_assert(sizeof(SrcInfo) == 20);
static_assert(offsetof(SrcInfo, bufferSize) == 4 && offsetof(SrcInfo, buffer) == 12);

}  // namespace host
