/*
 * Translates TSK's file system types into the host's numeric codes and display names. Both lookups
 * go through Find over one table, so a type's code and name come from the same row, and each has
 * its own fallback for a type without a row.
 */
#include "xthost/evidence/file_system_codes.h"

namespace xthost {
namespace {

struct Entry {
    TSK_FS_TYPE_ENUM type;
    std::int32_t code;
    const char* name;
};

// Several types may share a code, as the UFS rows do, and YAFFS2 has a name although its code is
// kUnknown.
constexpr Entry kTable[] = {
    {TSK_FS_TYPE_FAT12, fs_code::kFat12, "FAT12"},   {TSK_FS_TYPE_FAT16, fs_code::kFat16, "FAT16"},
    {TSK_FS_TYPE_FAT32, fs_code::kFat32, "FAT32"},   {TSK_FS_TYPE_EXFAT, fs_code::kExFat, "exFAT"},
    {TSK_FS_TYPE_NTFS, fs_code::kNtfs, "NTFS"},      {TSK_FS_TYPE_EXT2, fs_code::kExt2, "Ext2"},
    {TSK_FS_TYPE_EXT3, fs_code::kExt3, "Ext3"},      {TSK_FS_TYPE_EXT4, fs_code::kExt4, "Ext4"},
    // TSK's HFS is HFS+ (and HFSX); its UFS1 and UFS2 are the host's UFS.
    {TSK_FS_TYPE_HFS, fs_code::kHfsPlus, "HFS+"},    {TSK_FS_TYPE_FFS1, fs_code::kUfs, "UFS1"},
    {TSK_FS_TYPE_FFS1B, fs_code::kUfs, "UFS1"},      {TSK_FS_TYPE_FFS2, fs_code::kUfs, "UFS2"},
    {TSK_FS_TYPE_ISO9660, fs_code::kCdfs, "ISO9660"}, {TSK_FS_TYPE_YAFFS2, fs_code::kUnknown, "YAFFS2"},
    {TSK_FS_TYPE_APFS, fs_code::kApfs, "APFS"},
};

// Returns a pointer into the static table, or null for an unlisted type, which callers must test.
const Entry* Find(TSK_FS_TYPE_ENUM type) {
    for (const Entry& entry : kTable) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

}  // namespace

std::int32_t FileSystemCode(TSK_FS_TYPE_ENUM type) {
    const Entry* entry = Find(type);
    return entry != nullptr ? entry->code : fs_code::kUnknown;
}

// The text is a string literal, so callers must not free it.
const char* FileSystemName(TSK_FS_TYPE_ENUM type) {
    const Entry* entry = Find(type);
    return entry != nullptr ? entry->name : "unknown";
}

}  // namespace xthost
