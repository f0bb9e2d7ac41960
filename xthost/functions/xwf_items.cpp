// The items of the current volume snapshot: counts, names, sizes, offsets,
// parents, information values; items created by the X-Tension.
#include "xthost/functions/xwf_support.h"

using namespace xthost;

namespace {

// Information types of XWF_GetItemInformation.
namespace info {
enum : std::int32_t {
    kFileSystemId = 1,
    kAttributes = 2,
    kFlags = 3,
    kDeletion = 4,
    kClassification = 5,
    kLinkCount = 6,
    kFileCount = 11,
    kFirstTime = 32,  // creation; 33 to 37 follow in ItemTime order
};
}  // namespace info
using namespace info;

// The item's flags with those that follow from the tree, its comment and
// its digests.
std::uint32_t FlagsOf(Volume& volume, std::int32_t id) {
    std::uint32_t flags = volume.Snapshot().TreeFlags(id);
    if (volume.Notes().Comment(id) != nullptr) flags |= item_flag::kHasComment;
    auto digests = volume.Digests().find(id);
    if (digests != volume.Digests().end()) {
        if (!digests->second.primary.empty()) flags |= item_flag::kPrimaryHash;
        if (!digests->second.secondary.empty()) flags |= item_flag::kSecondaryHash;
    }
    return flags;
}

bool Information(Volume& volume, std::int32_t id, std::int32_t type, std::int64_t& value) {
    const Item& item = *volume.Snapshot().Find(id);
    switch (type) {
        case kFileSystemId: value = static_cast<std::int64_t>(item.fileSystemId); return item.hasFileSystemId;
        case kAttributes: value = item.attributes; return true;
        case kFlags: value = FlagsOf(volume, id); return true;
        case kDeletion: value = item.deletion; return true;
        case kClassification: value = 0; return true;
        case kLinkCount: value = item.linkCount; return true;
        case kFileCount: value = volume.Snapshot().FileCount(id); return true;
        default: break;
    }
    if (type >= kFirstTime && type < kFirstTime + static_cast<std::int32_t>(kTimeCount)) {
        value = item.times[type - kFirstTime];
        return true;
    }
    return false;
}

// Items the X-Tension created may be changed; the file system's own items
// keep what the evidence says of them.
Item* CreatedItem(std::int32_t id) {
    Item* item = CurrentItem(id);
    return item != nullptr && item->created ? item : nullptr;
}

}  // namespace

std::uint32_t XWF_GetItemCount(void* volume) {
    Volume* counted = volume == nullptr ? CurrentVolume() : nullptr;
    const HandleTarget* target = TargetOf(volume);
    if (target != nullptr && target->kind == HandleKind::kVolume) counted = target->volume;
    return counted != nullptr ? static_cast<std::uint32_t>(counted->Snapshot().Count()) : 0;
}

std::uint32_t XWF_GetFileCount(std::int32_t directoryId) {
    Volume* volume = CurrentVolume();
    if (volume == nullptr) return 0;
    return static_cast<std::uint32_t>(volume->Snapshot().FileCount(directoryId));
}

std::int32_t XWF_CreateFile(const char16_t*, std::uint32_t, std::int32_t, void*) { return -1; }

std::int32_t XWF_FindItem1(std::int32_t, const char16_t*, std::uint32_t, std::int32_t) { return -1; }

std::int32_t XWF_CreateItem(const char16_t* name, std::uint32_t flags) {
    return Guarded<std::int32_t>(-1, [&] {
        Volume* volume = CurrentVolume();
        std::u16string_view text = TextArgument(name);
        if (volume == nullptr || text.empty()) return -1;
        return volume->Snapshot().Create(std::u16string(text), flags);
    });
}

const char16_t* XWF_GetItemName(std::int32_t itemId) {
    const Item* item = CurrentItem(itemId);
    return item != nullptr ? item->name.c_str() : nullptr;
}

std::int64_t XWF_GetItemSize(std::int32_t itemId) {
    const Item* item = CurrentItem(itemId);
    return item != nullptr ? item->size : -1;
}

void XWF_SetItemSize(std::int32_t itemId, std::int64_t size) {
    Item* item = CreatedItem(itemId);
    if (item != nullptr && size >= -1) item->size = size;
}

void XWF_GetItemOfs(std::int32_t itemId, std::int64_t* fileSystemInfoOffset, std::int64_t* firstDataSector) {
    const Item* item = CurrentItem(itemId);
    if (fileSystemInfoOffset != nullptr) *fileSystemInfoOffset = item != nullptr ? item->recordOffset : -1;
    if (firstDataSector != nullptr) *firstDataSector = item != nullptr ? item->firstSector : -1;
}

void XWF_SetItemOfs(std::int32_t itemId, std::int64_t fileSystemInfoOffset, std::int64_t firstDataSector) {
    Item* item = CreatedItem(itemId);
    if (item == nullptr) return;
    item->recordOffset = fileSystemInfoOffset < 0 ? -1 : fileSystemInfoOffset;
    item->firstSector = firstDataSector < 0 ? -1 : firstDataSector;
}

std::int64_t XWF_GetItemInformation(std::int32_t itemId, std::int32_t infoType, std::int32_t* success) {
    return Guarded<std::int64_t>(-1, [&]() -> std::int64_t {
        Volume* volume = CurrentVolume();
        std::int64_t value = 0;
        bool known = volume != nullptr && volume->Snapshot().Find(itemId) != nullptr;
        bool found = known && Information(*volume, itemId, infoType, value);
        if (success != nullptr) *success = found ? 1 : 0;
        return known ? value : -1;
    });
}

XwfBool XWF_SetItemInformation(std::int32_t, std::int32_t, std::int64_t) { return 0; }

std::int32_t XWF_GetItemType(std::int32_t, char16_t*, std::uint32_t) { return -1; }

void XWF_SetItemType(std::int32_t, const char16_t*, std::int32_t) {}

std::int32_t XWF_GetItemParent(std::int32_t itemId) {
    const Item* item = CurrentItem(itemId);
    return item != nullptr ? item->parent : -1;
}

void XWF_SetItemParent(std::int32_t childId, std::int32_t parentId) {
    Guarded([&] {
        if (CreatedItem(childId) == nullptr) return;
        CurrentVolume()->Snapshot().SetParent(childId, parentId);
    });
}
