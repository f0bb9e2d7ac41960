// The file-system codes that XWF_GetVolumeInformation answers. The host's own
// table (the vendor's codes for the common file systems are not known);
// documented in the README.
#pragma once

#include <cstdint>

#include <tsk/libtsk.h>

namespace xthost {

namespace fs_code {
inline constexpr std::int32_t kUnknown = 0;
inline constexpr std::int32_t kFat12 = 1;
inline constexpr std::int32_t kFat16 = 2;
inline constexpr std::int32_t kFat32 = 3;
inline constexpr std::int32_t kExFat = 4;
inline constexpr std::int32_t kNtfs = 5;
inline constexpr std::int32_t kExt2 = 6;
inline constexpr std::int32_t kExt3 = 7;
inline constexpr std::int32_t kExt4 = 8;
inline constexpr std::int32_t kHfs = 9;
inline constexpr std::int32_t kHfsPlus = 10;
inline constexpr std::int32_t kUfs1 = 11;
inline constexpr std::int32_t kUfs2 = 12;
inline constexpr std::int32_t kIso9660 = 13;
inline constexpr std::int32_t kYaffs2 = 14;
inline constexpr std::int32_t kApfs = 15;
inline constexpr std::int32_t kNtfsBitLocker = -15;
inline constexpr std::int32_t kPhysicalDisk = -16;
}  // namespace fs_code

std::int32_t FileSystemCode(TSK_FS_TYPE_ENUM type);
// A short display name ("FAT16", "NTFS"); "unknown" for none.
const char* FileSystemName(TSK_FS_TYPE_ENUM type);

}  // namespace xthost
