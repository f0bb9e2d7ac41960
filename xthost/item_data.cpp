/*
 * Serves an item's bytes from one of two sources. Open chooses it: created items are a run of
 * bytes on the volume, others a file opened through The Sleuth Kit. Read then tells them apart by
 * whether file_ is null, and the destructor closes the file if there is one.
 */
#include "xthost/item_data.h"

#include <algorithm>

#include "xthost/checked.h"

namespace xthost {

std::unique_ptr<ItemData> ItemData::Open(Volume& volume, std::int32_t id) {
    const Item* item = volume.Snapshot().Find(id);
    if (item == nullptr) return nullptr;
    std::unique_ptr<ItemData> data(new ItemData(volume, id));
    if (item->created) {
        // Both set by the X-Tension: a start past any volume has no data.
        Checked firstByte = Checked(item->firstSector) * volume.SectorSize();
        if (item->size < 0 || item->firstSector < 0 || !firstByte.Fits()) return nullptr;
        data->size_ = item->size;
        data->firstByte_ = firstByte.Value();
        return data;
    }
    if (!item->hasFileSystemId || volume.FileSystem() == nullptr) return nullptr;
    data->file_ = tsk_fs_file_open_meta(volume.FileSystem(), nullptr, item->fileSystemId);
    // An early return here still closes a file without metadata, since data already owns it.
    if (data->file_ == nullptr || data->file_->meta == nullptr) {
        tsk_error_reset();
        return nullptr;
    }
    data->size_ = std::max<std::int64_t>(0, data->file_->meta->size);
    return data;
}

ItemData::~ItemData() {
    if (file_ != nullptr) tsk_fs_file_close(file_);
}

std::int64_t ItemData::Read(std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) const {
    if (buffer == nullptr || offset < 0 || offset >= size_ || count == 0) return 0;
    // Cuts the request at the item's end: with size 1000, offset 990 and count 64, 10 bytes are
    // wanted.
    auto wanted = static_cast<std::uint32_t>(std::min<std::int64_t>(count, size_ - offset));
    if (file_ == nullptr) return volume_.Read((Checked(firstByte_) + offset).ValueOr(-1), buffer, wanted);
    ssize_t got = tsk_fs_file_read(file_, offset, reinterpret_cast<char*>(buffer), wanted,
                                   TSK_FS_FILE_READ_FLAG_NONE);
    // Failure is -1, distinct from the 0 given at or past the end.
    if (got < 0) {
        tsk_error_reset();
        return -1;
    }
    return got;
}

}  // namespace xthost
