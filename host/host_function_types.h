// The types of the host functions that the extension calls, with the widths
// of the host's X-Tension interface: LONG/BOOL/DWORD 32 bits, INT64 and
// handles 64 bits, text NUL-terminated UTF-16. A host (the reference host, a
// test host) defines its XWF_* functions with exactly these types.
#pragma once

#include <cstdint>

#include "host/host_records.h"

namespace host {

using Handle = void*;

// `which` is a selector, not a pointer: null the physical size, 1 the
// logical size, 2 the valid data length.
using GetSizeFn = std::int64_t (*)(Handle volumeOrItem, void* which);
using GetVolumeNameFn = void (*)(Handle volume, char16_t* name, std::uint32_t nameType);
using GetVolumeInformationFn = void (*)(Handle volume, std::int32_t* fileSystem, std::uint32_t* bytesPerSector,
                                        std::uint32_t* sectorsPerCluster, std::int64_t* clusterCount,
                                        std::int64_t* firstClusterSectorNo);
using GetSectorContentsFn = std::int32_t (*)(Handle volume, std::int64_t sector, char16_t* description,
                                             std::int32_t* itemId);
using ReadFn = std::uint32_t (*)(Handle volumeOrItem, std::int64_t offset, std::uint8_t* buffer,
                                 std::uint32_t byteCount);
using GetVSPropFn = std::int64_t (*)(std::int32_t property, void* buffer);
using GetItemCountFn = std::uint32_t (*)(Handle volume);
using CreateItemFn = std::int32_t (*)(const char16_t* name, std::uint32_t flags);
using GetItemNameFn = const char16_t* (*)(std::int32_t itemId);
using GetItemSizeFn = std::int64_t (*)(std::int32_t itemId);
using SetItemSizeFn = void (*)(std::int32_t itemId, std::int64_t size);
using GetItemOfsFn = void (*)(std::int32_t itemId, std::int64_t* fileSystemInfoOffset, std::int64_t* firstDataSector);
using SetItemOfsFn = void (*)(std::int32_t itemId, std::int64_t fileSystemInfoOffset, std::int64_t firstDataSector);
using GetItemInformationFn = std::int64_t (*)(std::int32_t itemId, std::int32_t infoType, std::int32_t* success);
using GetItemParentFn = std::int32_t (*)(std::int32_t itemId);
using SetItemParentFn = void (*)(std::int32_t childId, std::int32_t parentId);
using GetHashSetAssocsFn = std::int32_t (*)(std::int32_t itemId, char16_t* buffer, std::int32_t bufferUnits);
using GetReportTableAssocsFn = std::int32_t (*)(std::int32_t itemId, char16_t* buffer, std::int32_t bufferUnits);
using AddToReportTableFn = std::int32_t (*)(std::int32_t itemId, const char16_t* tableName, std::uint32_t flags);
using GetCommentFn = const char16_t* (*)(std::int32_t itemId);
using AddCommentFn = std::int32_t (*)(std::int32_t itemId, const char16_t* comment, std::uint32_t howToAdd);
using OutputMessageFn = void (*)(const char16_t* message, std::uint32_t flags);
using ShowProgressFn = void (*)(const char16_t* caption, std::uint32_t flags);
using SetProgressPercentageFn = void (*)(std::uint32_t percent);
using SetProgressDescriptionFn = void (*)(const char16_t* description);
using HideProgressFn = void (*)();
using GetBlockFn = std::int32_t (*)(Handle volumeOrItem, std::int64_t* start, std::int64_t* end);
using GetExtractedMetadataFn = const char16_t* (*)(std::int32_t itemId);
using GetHashValueFn = std::int32_t (*)(std::int32_t itemId, void* buffer);
using GetPropFn = std::int64_t (*)(Handle volumeOrItem, std::uint32_t property, void* buffer);

// Beyond the original 46 xwf functions.
using ShouldStopFn = std::int32_t (*)();
using GetUserInputFn = std::int64_t (*)(const char16_t* prompt, char16_t* buffer, std::uint32_t bufferUnits,
                                        std::uint32_t flags);
using GetItemTypeFn = std::int32_t (*)(std::int32_t itemId, char16_t* buffer, std::uint32_t bufferUnitsAndFlags);
// From v21.3 non-zero for success (one host answered -1), 0 for failure;
// before, a value that means nothing.
using SetItemTypeFn = std::int32_t (*)(std::int32_t itemId, const char16_t* description, std::int32_t status);
using SetItemInformationFn = std::int32_t (*)(std::int32_t itemId, std::int32_t infoType, std::int64_t value);
// -1 on error, although the host types the count unsigned.
using GetFileCountFn = std::uint32_t (*)(std::int32_t directoryId);
using FindItem1Fn = std::int32_t (*)(std::int32_t parentId, const char16_t* name, std::uint32_t flags,
                                     std::int32_t searchStartId);
using AddExtractedMetadataFn = std::int32_t (*)(std::int32_t itemId, const char16_t* text, std::uint32_t howToAdd);
using SetHashValueFn = std::int32_t (*)(std::int32_t itemId, void* hash, std::uint32_t which);
using GetSearchTermFn = const char16_t* (*)(std::int32_t termId, void* reserved);
using AddSearchTermFn = std::int32_t (*)(const char16_t* term, std::uint32_t flags);
using GetCasePropFn = std::int64_t (*)(void* reserved, std::int32_t property, void* buffer, std::int32_t bufferUnits);
using GetFirstEvObjFn = Handle (*)(void* reserved);
using GetNextEvObjFn = Handle (*)(Handle previous, void* reserved);
using OpenEvObjFn = Handle (*)(Handle evidence, std::uint32_t flags);
using CloseEvObjFn = void (*)(Handle evidence);
using GetEvObjFn = Handle (*)(std::uint32_t evidenceId);
using GetEvObjPropFn = std::int64_t (*)(Handle evidence, std::uint32_t property, void* buffer);
// 1 added, 2 deliberately ignored, 0 failure.
using AddEventFn = std::int32_t (*)(EventInfo* event);
// 0xFFFFFFFF on failure, else the description's length in bytes.
using GetEventFn = std::uint32_t (*)(std::uint32_t eventNumber, EventInfo* event);
// The pixels are released with VirtualFree(p, 0, MEM_RELEASE), never XWF_ReleaseMem.
using GetRasterImageFn = void* (*)(RasterImageInfo* info);
// The buffer is released with XWF_ReleaseMem; `flags` is in and out.
using GetMetadataExFn = void* (*)(Handle item, std::uint32_t* flags);
// Only for what XWF_GetMetadataEx and XWF_GetText return.
using ReleaseMemFn = std::int32_t (*)(void* buffer);
// The new item's ID or -1; with flag 0x10 `sourceInfo` is a SourceInfo.
using CreateFileFn = std::int32_t (*)(const char16_t* name, std::uint32_t flags, std::int32_t parentId,
                                      void* sourceInfo);

using SetBlockFn = std::int32_t (*)(Handle volume, std::int64_t startOffset, std::int64_t endOffset);
// Declared LONG; before 20.9 Beta 7 the host returns nothing, so the value
// means something only from then on.
using SelectVolumeSnapshotFn = std::int32_t (*)(Handle volume);
using ManageSearchTermFn = std::uint32_t (*)(std::int32_t searchTermId, std::int32_t property, void* value);
using GetReportTableInfoFn = void* (*)(void* reserved, std::int32_t reportTableId, std::int32_t* optional);
// The host's own list, never freed; `*count` receives its number of entries.
using GetEvObjReportTableAssocsFn = void* (*)(Handle evidence, std::int32_t flags, std::int32_t* count);
// No length argument: the buffer must hold at least 256 units.
using GetColumnTitleFn = std::int32_t (*)(std::uint16_t windowNumber, std::uint16_t columnIndex, char16_t* buffer);
// `bufferUnits` in UTF-16 units; any negative result is an error.
using GetCellTextFn = std::int32_t (*)(std::int32_t itemId, void* pointer, std::uint32_t flags,
                                       std::uint16_t columnIndex, char16_t* buffer, std::uint32_t bufferUnits);

// The 5 names that the extension looks up but never calls.
using UncalledFn = void (*)();

}  // namespace host
