// The 66 XWF_* functions that the host exports by name from its executable.
// The 30 that Quillon calls have exactly the types of
// host/host_function_types.h; the other 36 have the types the host's API is
// believed to give them and answer "not available" without touching their
// pointer arguments (a few that are simple to serve are served).
#pragma once

#include <cstdint>

#include "host/host_records.h"

// Declares the C interface through which an extension reads and changes what the host holds.
// Unmangled names and default visibility let it find each function by name at run time, so no name
// can be overloaded and a changed parameter type breaks callers without a link error. Item
// functions take a bare ID and look it up in the current volume's snapshot, so the same number can
// mean another item once that volume changes. Evidence functions take handles instead, and
// XWF_OpenEvObj turns an evidence handle into a volume handle. Failure values differ by function:
// -1, 0, null or 0xFFFFFFFF.
#define XTHOST_EXPORT extern "C" __attribute__((visibility("default")))

using XwfBool = std::int32_t;

// Volumes and sectors.
XTHOST_EXPORT std::int64_t XWF_GetSize(void* volumeOrItem, void* optional);
XTHOST_EXPORT void XWF_GetVolumeName(void* volume, char16_t* name, std::uint32_t nameType);
XTHOST_EXPORT void XWF_GetVolumeInformation(void* volume, std::int32_t* fileSystem, std::uint32_t* bytesPerSector,
                                            std::uint32_t* sectorsPerCluster, std::int64_t* clusterCount,
                                            std::int64_t* firstClusterSectorNo);
XTHOST_EXPORT std::int32_t XWF_GetSectorContents(void* volume, std::int64_t sector, char16_t* description,
                                                 std::int32_t* itemId);
XTHOST_EXPORT std::uint32_t XWF_Read(void* volumeOrItem, std::int64_t offset, std::uint8_t* buffer,
                                     std::uint32_t byteCount);
XTHOST_EXPORT std::uint32_t XWF_SectorIO(std::int32_t drive, std::int64_t sector, std::uint32_t count, void* buffer,
                                         std::uint32_t* flags);
XTHOST_EXPORT std::int32_t XWF_SelectVolumeSnapshot(void* volume);
XTHOST_EXPORT std::int64_t XWF_GetVSProp(std::int32_t property, void* buffer);
XTHOST_EXPORT std::int32_t XWF_GetBlock(void* volumeOrItem, std::int64_t* start, std::int64_t* end);
XTHOST_EXPORT XwfBool XWF_SetBlock(void* volume, std::int64_t start, std::int64_t end);
XTHOST_EXPORT std::int64_t XWF_GetProp(void* volumeOrItem, std::uint32_t property, void* buffer);

// Items.
XTHOST_EXPORT std::uint32_t XWF_GetItemCount(void* volume);
XTHOST_EXPORT std::uint32_t XWF_GetFileCount(std::int32_t directoryId);
// The parent and the data record are checked before the item is made, so a refused call leaves no
// half-built item in the snapshot.
XTHOST_EXPORT std::int32_t XWF_CreateFile(const char16_t* name, std::uint32_t flags, std::int32_t parentId,
                                          void* sourceInfo);
// Looks only at direct children of parentId and returns the lowest matching ID. The search
// includes searchStartId itself, so to go on after a hit at 12, pass 13. A negative start counts
// as 0.
XTHOST_EXPORT std::int32_t XWF_FindItem1(std::int32_t parentId, const char16_t* name, std::uint32_t flags,
                                         std::int32_t searchStartId);
XTHOST_EXPORT std::int32_t XWF_CreateItem(const char16_t* name, std::uint32_t flags);
XTHOST_EXPORT const char16_t* XWF_GetItemName(std::int32_t itemId);
XTHOST_EXPORT std::int64_t XWF_GetItemSize(std::int32_t itemId);
XTHOST_EXPORT void XWF_SetItemSize(std::int32_t itemId, std::int64_t size);
XTHOST_EXPORT void XWF_GetItemOfs(std::int32_t itemId, std::int64_t* fileSystemInfoOffset,
                                  std::int64_t* firstDataSector);
XTHOST_EXPORT void XWF_SetItemOfs(std::int32_t itemId, std::int64_t fileSystemInfoOffset,
                                  std::int64_t firstDataSector);
// Read success, not only the result: an unknown item gives -1, while a known item with an
// unsupported type gives 0, which could be a real value.
XTHOST_EXPORT std::int64_t XWF_GetItemInformation(std::int32_t itemId, std::int32_t infoType, std::int32_t* success);
// Values are kept as notes beside the item, and XWF_GetItemInformation consults these first, so
// the item's own fields stay unaltered.
XTHOST_EXPORT XwfBool XWF_SetItemInformation(std::int32_t itemId, std::int32_t infoType, std::int64_t value);
// If both text bits are set, the description wins over the category. For example, 0x20000080 asks
// for the description in a buffer of 128 units. With 0x80000000, an OK consistency adds 0x100 to
// the status; a negative status is returned unchanged.
XTHOST_EXPORT std::int32_t XWF_GetItemType(std::int32_t itemId, char16_t* description, std::uint32_t lengthAndFlags);
XTHOST_EXPORT std::int32_t XWF_SetItemType(std::int32_t itemId, const char16_t* description, std::int32_t status);
XTHOST_EXPORT std::int32_t XWF_GetItemParent(std::int32_t itemId);
XTHOST_EXPORT void XWF_SetItemParent(std::int32_t childId, std::int32_t parentId);

// Annotations, hashes, metadata.
XTHOST_EXPORT std::int32_t XWF_GetHashSetAssocs(std::int32_t itemId, char16_t* buffer, std::int32_t bufferUnits);
XTHOST_EXPORT std::int32_t XWF_GetReportTableAssocs(std::int32_t itemId, char16_t* buffer, std::int32_t bufferUnits);
XTHOST_EXPORT std::int32_t XWF_AddToReportTable(std::int32_t itemId, const char16_t* tableName, std::uint32_t flags);
XTHOST_EXPORT const char16_t* XWF_GetComment(std::int32_t itemId);
XTHOST_EXPORT std::int32_t XWF_AddComment(std::int32_t itemId, const char16_t* comment, std::uint32_t howToAdd);
XTHOST_EXPORT const char16_t* XWF_GetExtractedMetadata(std::int32_t itemId);
XTHOST_EXPORT void* XWF_GetMetadataEx(void* item, std::uint32_t* flags);
XTHOST_EXPORT void* XWF_GetRasterImage(host::RasterImageInfo* info);
XTHOST_EXPORT XwfBool XWF_AddExtractedMetadata(std::int32_t itemId, const char16_t* text, std::uint32_t howToAdd);
XTHOST_EXPORT std::int32_t XWF_GetHashValue(std::int32_t itemId, void* buffer);
XTHOST_EXPORT XwfBool XWF_SetHashValue(std::int32_t itemId, void* hash, std::uint32_t parameter);
XTHOST_EXPORT std::int32_t XWF_AddEvent(host::EventInfo* event);
// The caller sets size and evidence before the call, and description to a buffer or null, since
// the text is written through that pointer.
XTHOST_EXPORT std::uint32_t XWF_GetEvent(std::uint32_t eventNumber, host::EventInfo* event);
XTHOST_EXPORT void* XWF_GetReportTableInfo(void* reserved, std::int32_t tableId, std::int32_t* optional);
XTHOST_EXPORT void* XWF_GetEvObjReportTableAssocs(void* evidence, std::int32_t flags, std::int32_t* count);

// Messages, progress, user interface.
XTHOST_EXPORT void XWF_OutputMessage(const char16_t* message, std::uint32_t flags);
XTHOST_EXPORT std::int64_t XWF_GetUserInput(const char16_t* message, char16_t* buffer, std::uint32_t bufferLength,
                                            std::uint32_t flags);
XTHOST_EXPORT void XWF_ShowProgress(const char16_t* caption, std::uint32_t flags);
XTHOST_EXPORT void XWF_SetProgressPercentage(std::uint32_t percent);
XTHOST_EXPORT void XWF_SetProgressDescription(const char16_t* description);
XTHOST_EXPORT XwfBool XWF_ShouldStop();
XTHOST_EXPORT void XWF_HideProgress();
XTHOST_EXPORT XwfBool XWF_ReleaseMem(void* buffer);
XTHOST_EXPORT void* XWF_GetWindow(void* volumeOrItem, std::uint32_t flags);

// Case and evidence objects.
XTHOST_EXPORT std::int64_t XWF_GetCaseProp(void* reserved, std::int32_t property, void* buffer,
                                           std::int32_t bufferLength);
XTHOST_EXPORT void* XWF_GetFirstEvObj(void* reserved);
XTHOST_EXPORT void* XWF_GetNextEvObj(void* previous, void* reserved);
XTHOST_EXPORT void* XWF_OpenEvObj(void* evidence, std::uint32_t flags);
XTHOST_EXPORT void XWF_CloseEvObj(void* evidence);
XTHOST_EXPORT void* XWF_GetEvObj(std::uint32_t evidenceId);
XTHOST_EXPORT std::int64_t XWF_GetEvObjProp(void* evidence, std::uint32_t property, void* buffer);

// Search and text.
XTHOST_EXPORT std::int32_t XWF_Search(void* searchInfo, void* codePages);
// The term is cut to 90 units before flag 0x01 looks for an equal one, so a 100-unit term matches
// an earlier one with the same first 90. Reuse still works when the list is full.
XTHOST_EXPORT std::int32_t XWF_AddSearchTerm(const char16_t* term, std::uint32_t flags);
XTHOST_EXPORT const char16_t* XWF_GetSearchTerm(std::int32_t termId, void* reserved);
// Success reads differently by property: 1 answers 0 for an existing term, while 2 answers 1 once
// renamed and 0 if refused.
XTHOST_EXPORT std::uint32_t XWF_ManageSearchTerm(std::int32_t termId, std::int32_t property, void* value);
// The column is checked first, so an unknown one gives -1 even without a current volume. An empty
// cell is a success of length 0.
XTHOST_EXPORT std::int32_t XWF_GetCellText(std::int32_t itemId, void* pointer, std::uint32_t flags,
                                           std::uint16_t columnIndex, char16_t* buffer, std::uint32_t bufferUnits);
XTHOST_EXPORT std::uint32_t XWF_PrepareTextAccess(std::uint32_t flags, char* langs);
XTHOST_EXPORT void* XWF_GetText(void* item, std::uint32_t flags, std::int32_t* result, std::uint32_t* usedBytes,
                                std::uint32_t* allocatedBytes);
XTHOST_EXPORT XwfBool XWF_GetColumnTitle(std::uint16_t windowNumber, std::uint16_t columnIndex, char16_t* buffer);

// Beyond the 66: optional for the extension, which looks them up but runs
// without them.
XTHOST_EXPORT void* XWF_OpenItem(void* volume, std::int32_t itemId, std::uint32_t flags);
XTHOST_EXPORT void XWF_Close(void* volumeOrItem);
