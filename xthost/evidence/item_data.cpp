/*
 * Open settles where an item's bytes come from and how many there are; Read then serves them from
 * that source: a string in memory, the volume or TSK. The choice is kept only in which members are
 * set, and Read tests them in a fixed order: inodeData_, createdData_, a null file_ for the
 * volume, then stream_ or the file itself. size_ bounds each read, so for data in memory it must
 * not exceed the string's length.
 */
#include "xthost/evidence/item_data.h"

#include <algorithm>
#include <cstring>

#include "xthost/evidence/checked.h"

namespace xthost {

std::unique_ptr<ItemData> ItemData::Open(Volume& volume, std::int32_t id, bool withSlack) {
    const Item* item = volume.Snapshot().Find(id);
    if (item == nullptr) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it. Once file_ is set, the
    // destructor closes it on each return of null below.
    std::unique_ptr<ItemData> data(new ItemData(volume, id));
    if (item->created && item->createdData) {
        data->createdData_ = item->createdData;
        data->size_ = static_cast<std::int64_t>(item->createdData->size());
        return data;
    }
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
    if (data->file_ == nullptr || data->file_->meta == nullptr) {
        tsk_error_reset();
        return nullptr;
    }
    const TSK_FS_META* meta = data->file_->meta;
    data->size_ = std::max<std::int64_t>(0, meta->size);
    // A named stream, or the default data of an NTFS file, reads its own
    // attribute: TSK's choice of a file's data may be another one.
    std::int32_t attributeId = item->streamId >= 0 ? item->streamId : item->dataAttributeId;
    if (attributeId >= 0) {
        data->stream_ = tsk_fs_file_attr_get_id(data->file_, static_cast<std::uint16_t>(attributeId));
        if (data->stream_ == nullptr) {
            tsk_error_reset();
            return nullptr;
        }
        data->size_ = std::max<std::int64_t>(0, data->stream_->size);
        // A named stream ends here, so `withSlack` does not change it; an NTFS file's default data
        // goes on to the slack below.
        if (item->streamId >= 0) return data;
    }
    // No block of the volume holds the link's target: the inode does.
    if (data->stream_ == nullptr && meta->type == TSK_FS_META_TYPE_LNK && meta->link != nullptr &&
        item->firstSector < 0) {
        // Copied, since closing the file frees its metadata and the link with it. The smaller size
        // wins because Read copies from the string: a size of 20 with a target of 12 bytes gives
        // 12.
        data->inodeData_ = meta->link;
        data->size_ = std::min<std::int64_t>(data->size_, static_cast<std::int64_t>(data->inodeData_.size()));
        tsk_fs_file_close(data->file_);
        data->file_ = nullptr;
        return data;
    }
    // TSK reads the slack of a non-resident attribute up to its allocated size.
    if (withSlack && item->allocatedSize > data->size_) {
        // Saved before size_ grows: 5000 bytes of data in 8192 allocated give a LogicalSize() of
        // 5000 and a Size() of 8192.
        data->logicalSize_ = data->size_;
        data->size_ = item->allocatedSize;
        data->readFlags_ = TSK_FS_FILE_READ_FLAG_SLACK;
    }
    return data;
}

ItemData::~ItemData() {
    if (file_ != nullptr) tsk_fs_file_close(file_);
}

std::int64_t ItemData::Read(std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) const {
    if (buffer == nullptr || offset < 0 || offset >= size_ || count == 0) return 0;
    // With a size of 5000, a request for 4096 bytes at 4096 is cut to 904. The result is at most
    // `count`, so it fits 32 bits.
    auto wanted = static_cast<std::uint32_t>(std::min<std::int64_t>(count, size_ - offset));
    if (!inodeData_.empty()) {
        std::memcpy(buffer, inodeData_.data() + offset, wanted);
        return wanted;
    }
    if (createdData_) {
        std::memcpy(buffer, createdData_->data() + offset, wanted);
        return wanted;
    }
    if (file_ == nullptr) return volume_.Read((Checked(firstByte_) + offset).ValueOr(-1), buffer, wanted);
    ssize_t got = stream_ != nullptr
                      ? tsk_fs_attr_read(stream_, offset, reinterpret_cast<char*>(buffer), wanted,
                                         readFlags_)
                      : tsk_fs_file_read(file_, offset, reinterpret_cast<char*>(buffer), wanted, readFlags_);
    if (got < 0) {
        tsk_error_reset();
        return -1;
    }
    return got;
}

}  // namespace xthost
