// The file-system codes that XWF_GetVolumeInformation answers, the host's
// own numbers; a file system the host has no code for is 0 (unknown).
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
inline constexpr std::int32_t kCdfs = 8;
inline constexpr std::int32_t kApfs = 12;  // known from one source only
inline constexpr std::int32_t kNtfs = -1;
inline constexpr std::int32_t kExt2 = -3;
inline constexpr std::int32_t kExt3 = -4;
inline constexpr std::int32_t kExt4 = -7;
inline constexpr std::int32_t kUfs = -11;
inline constexpr std::int32_t kHfsPlus = -13;
inline constexpr std::int32_t kNtfsBitLocker = -15;
inline constexpr std::int32_t kPhysicalDisk = -16;
}  // namespace fs_code

std::int32_t FileSystemCode(TSK_FS_TYPE_ENUM type);
// A short display name ("FAT16", "NTFS"); "unknown" for none.
const char* FileSystemName(TSK_FS_TYPE_ENUM type);

}  // namespace xthost
