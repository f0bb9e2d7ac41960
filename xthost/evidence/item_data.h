// An item's data, open for reading: what an item handle reads, what is
// hashed and searched. File-system items are read through TSK; a symbolic
// link kept inside its inode (Ext's "fast symlink", which TSK reads as a
// sparse run of zeros) reads as its target; an NTFS named stream reads its
// own data attribute, and an NTFS file its unnamed one; a created item reads
// the data it was created with, or else the volume from its first data
// sector for its size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <tsk/libtsk.h>

#include "xthost/evidence/volume.h"

namespace xthost {

class ItemData {
public:
    // Null when the item has no data that can be opened. With `withSlack`
    // a file's data runs on past its logical end to the end of its last
    // cluster (its physical size); other items' data stays as it is.
    static std::unique_ptr<ItemData> Open(Volume& volume, std::int32_t id, bool withSlack = false);
    ~ItemData();
    ItemData(const ItemData&) = delete;
    ItemData& operator=(const ItemData&) = delete;

    Volume& Owner() const { return volume_; }
    std::int32_t Id() const { return id_; }
    // What can be read: with slack, up to the end of the last cluster.
    std::int64_t Size() const { return size_; }
    // The data's own size, without slack.
    std::int64_t LogicalSize() const { return logicalSize_ >= 0 ? logicalSize_ : size_; }
    // Bytes read at `offset`; 0 at or past the end; -1 on a read error.
    std::int64_t Read(std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) const;

private:
    ItemData(Volume& volume, std::int32_t id) : volume_(volume), id_(id) {}

    Volume& volume_;
    std::int32_t id_;
    TSK_FS_FILE* file_ = nullptr;
    const TSK_FS_ATTR* stream_ = nullptr;  // a named stream's attribute, owned by file_
    std::int64_t size_ = 0;
    std::int64_t firstByte_ = -1;  // created items: where their data starts in the volume
    std::string inodeData_;        // a symbolic link's target kept in its inode
    std::shared_ptr<const std::string> createdData_;  // data an X-Tension created the item with
    TSK_FS_FILE_READ_FLAG_ENUM readFlags_ = TSK_FS_FILE_READ_FLAG_NONE;
    std::int64_t logicalSize_ = -1;  // set when slack makes Size() larger
};

}  // namespace xthost
