// The records that the host reads or writes through the functions beyond
// the original 46: a timeline event, the source of a created file's data and
// a picture's raster. Each is declared with the host's 2-byte packing; its
// size and every field's offset are checked here, at compile time, against
// the host's layout, so that a build for either platform with another layout
// does not compile. Under default alignment a HANDLE or INT64 after a 4-byte
// field would move from offset 4 to 8, and the host would read garbage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

#pragma pack(push, 2)

// XWF_AddEvent and XWF_GetEvent: one event of an evidence object's timeline.
struct EventInfo {
    std::int32_t size;          // 48, set before every call
    void* evidence;             // the evidence object
    std::uint32_t eventType;
    std::uint32_t flags;
    std::uint32_t timeLow;      // FILETIME: 100 ns since 1601, UTC unless flag 0x20
    std::uint32_t timeHigh;
    std::int32_t itemId;        // the related item, or -1
    std::int64_t offset;        // where the time stamp was found; -1 unknown
    char* description;          // optional 8-bit text, ASCII or UTF-8; XWF_GetEvent writes it there
};

// XWF_CreateFile with flag 0x10: the new file's data, from memory.
struct SourceInfo {
    std::uint32_t size;         // 20
    std::int64_t bufferSize;    // bytes in the buffer
    const void* buffer;
};

// XWF_GetRasterImage: what is wanted of a picture, and what came of it.
struct RasterImageInfo {
    std::uint32_t size;         // 32
    std::int32_t itemId;
    void* item;                 // a handle from XWF_OpenItem
    std::uint32_t flags;
    std::uint32_t width;        // in: the maximum or 0; out: the width
    std::uint32_t height;       // in: the maximum or 0; out: the height
    std::uint32_t resultSize;   // out: the result's size in bytes
};

#pragma pack(pop)

static_assert(sizeof(void*) == 8, "the host's records are those of 64-bit Windows");

static_assert(sizeof(EventInfo) == 48);
static_assert(offsetof(EventInfo, size) == 0 && offsetof(EventInfo, evidence) == 4 &&
              offsetof(EventInfo, eventType) == 12 && offsetof(EventInfo, flags) == 16 &&
              offsetof(EventInfo, timeLow) == 20 && offsetof(EventInfo, timeHigh) == 24 &&
              offsetof(EventInfo, itemId) == 28 && offsetof(EventInfo, offset) == 32 &&
              offsetof(EventInfo, description) == 40);

static_assert(sizeof(SourceInfo) == 20);
static_assert(offsetof(SourceInfo, size) == 0 && offsetof(SourceInfo, bufferSize) == 4 &&
              offsetof(SourceInfo, buffer) == 12);

static_assert(sizeof(RasterImageInfo) == 32);
static_assert(offsetof(RasterImageInfo, size) == 0 && offsetof(RasterImageInfo, itemId) == 4 &&
              offsetof(RasterImageInfo, item) == 8 && offsetof(RasterImageInfo, flags) == 16 &&
              offsetof(RasterImageInfo, width) == 20 && offsetof(RasterImageInfo, height) == 24 &&
              offsetof(RasterImageInfo, resultSize) == 28);

inline constexpr std::int32_t kEventInfoSize = 48;
inline constexpr std::uint32_t kSourceInfoSize = 20;
inline constexpr std::uint32_t kRasterImageInfoSize = 32;

}  // namespace host
