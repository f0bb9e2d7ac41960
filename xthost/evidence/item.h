// One item of a volume snapshot: a file or directory that the file system
// holds (allocated or deleted), a virtual folder of the host, or an item that
// an X-Tension created during the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace xthost {

// Item flags (information type 3). The static ones are kept on the item; the
// others follow from the snapshot and the annotations when asked for.
namespace item_flag {
inline constexpr std::uint32_t kDirectory = 0x1;
inline constexpr std::uint32_t kHasChildren = 0x2;
inline constexpr std::uint32_t kHasSubdirectories = 0x4;
inline constexpr std::uint32_t kVirtual = 0x8;
inline constexpr std::uint32_t kHiddenByExaminer = 0x10;
inline constexpr std::uint32_t kTagged = 0x20;
inline constexpr std::uint32_t kViewed = 0x80;
inline constexpr std::uint32_t kFatTimestamps = 0x400;
// The flags an X-Tension may set and clear (information types 64 and 65);
// the others follow from the evidence.
inline constexpr std::uint32_t kSettable = kHiddenByExaminer | kTagged | kViewed;
inline constexpr std::uint32_t kUnixPermissions = 0x1000;
inline constexpr std::uint32_t kHasComment = 0x2000;
inline constexpr std::uint32_t kPrimaryHash = 0x40000;
inline constexpr std::uint32_t kSecondaryHash = 0x100000;
}  // namespace item_flag

// Deletion status (information type 4).
namespace deletion {
inline constexpr std::uint8_t kExisting = 0;
inline constexpr std::uint8_t kRecoverable = 1;
inline constexpr std::uint8_t kFirstClusterUnknown = 2;
}  // namespace deletion

// The times of information types 32 to 37, in that order, as FILETIME
// values (100 ns since 1601 UTC, 0 when unknown).
enum ItemTime { kCreation, kModification, kAccess, kEntryModification, kDeletion, kInternalCreation, kTimeCount };

struct Item {
    std::u16string name;
    std::int32_t parent = -1;
    std::int64_t size = -1;            // logical size in bytes, -1 unknown
    std::int64_t allocatedSize = -1;   // physical size: the clusters it holds
    std::int64_t validDataLength = -1;
    std::int64_t recordOffset = -1;    // its file-system record in the volume
    std::int64_t firstSector = -1;     // the sector its data starts in
    std::int64_t residentOffset = -1;  // data kept in its record (NTFS): where it starts in the volume
    std::uint64_t fileSystemId = 0;    // inode, MFT record or TSK's address
    bool hasFileSystemId = false;
    std::int32_t streamId = -1;        // NTFS: a named data stream's attribute ID; -1 the default data
    std::int32_t dataAttributeId = -1; // NTFS: the default data's attribute ID, which TSK may take for another
    // NTFS compressed data: the bytes of a compression unit. Only a unit
    // stored whole holds its bytes as they read; 0 for data stored as it reads.
    std::int64_t compressionUnitBytes = 0;
    std::uint32_t attributes = 0;
    std::uint32_t flags = 0;           // static item_flag bits
    std::uint32_t linkCount = 0;
    std::uint8_t deletion = deletion::kExisting;
    bool created = false;              // created by the X-Tension
    // The data an X-Tension created the item with (XWF_CreateFile), shared
    // with the handles that read it; null for items without their own data.
    std::shared_ptr<const std::string> createdData;
    bool fileSystemMetadata = false;   // one of the file system's own files ($MFT, $UpCase, ...)
    std::uint32_t creationFlags = 0;
    std::int64_t times[kTimeCount] = {};
    // The item's data in the volume: runs [runsBegin, runsBegin + runCount)
    // of the snapshot's run table.
    std::uint32_t runsBegin = 0;
    std::uint32_t runCount = 0;

    bool IsDirectory() const { return (flags & item_flag::kDirectory) != 0; }
};

// A piece of an item's data: `sectorCount` sectors from `firstSector` of the
// volume, or a sparse piece (firstSector -1) that reads as zeros.
struct SectorRun {
    std::int64_t firstSector;
    std::int64_t sectorCount;
};

}  // namespace xthost
