// The items of the current volume snapshot: counts, names, sizes, offsets,
// parents, information values, file types; items created by the X-Tension.
#include <algorithm>
#include <cwctype>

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
    std::uint32_t flags = volume.Snapshot().TreeFlags(id) | volume.Notes().Flags(id);
    if (volume.Notes().Comment(id) != nullptr) flags |= item_flag::kHasComment;
    auto digests = volume.Digests().find(id);
    if (digests != volume.Digests().end()) {
        if (!digests->second.primary.empty()) flags |= item_flag::kPrimaryHash;
        if (!digests->second.secondary.empty()) flags |= item_flag::kSecondaryHash;
    }
    return flags;
}

// Whether an X-Tension may set an information type, and which.
bool IsSettable(std::int32_t type) {
    return type == kAttributes || type == kFlags || type == kDeletion ||
           (type >= kFirstTime && type < kFirstTime + static_cast<std::int32_t>(kTimeCount));
}

bool Information(Volume& volume, std::int32_t id, std::int32_t type, std::int64_t& value) {
    const Item& item = *volume.Snapshot().Find(id);
    if (type != kFlags && volume.Notes().Value(id, type, value)) return true;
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
    // -1 for an item that does not exist.
    if (volume == nullptr || volume->Snapshot().Find(directoryId) == nullptr) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(volume->Snapshot().FileCount(directoryId));
}

std::int32_t XWF_CreateFile(const char16_t*, std::uint32_t, std::int32_t, void*) { return -1; }

namespace {

constexpr std::uint32_t kIncludeDeleted = 0x01;

bool SameNameIgnoringCase(std::u16string_view left, std::u16string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char16_t a, char16_t b) {
        return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
    });
}

}  // namespace

std::int32_t XWF_FindItem1(std::int32_t parentId, const char16_t* name, std::uint32_t flags,
                           std::int32_t searchStartId) {
    return Guarded<std::int32_t>(-1, [&] {
        Volume* volume = CurrentVolume();
        if (volume == nullptr || name == nullptr) return -1;
        std::u16string_view wanted = TextArgument(name);
        const VolumeSnapshot& snapshot = volume->Snapshot();
        for (std::int32_t id = std::max(searchStartId, 0); id < snapshot.Count(); ++id) {
            const Item& item = *snapshot.Find(id);
            if (item.parent != parentId || !SameNameIgnoringCase(item.name, wanted)) continue;
            if (item.deletion != deletion::kExisting && (flags & kIncludeDeleted) == 0) continue;
            return id;
        }
        return -1;
    });
}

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

XwfBool XWF_SetItemInformation(std::int32_t itemId, std::int32_t infoType, std::int64_t value) {
    return Guarded<XwfBool>(0, [&] {
        Volume* volume = CurrentVolume();
        if (volume == nullptr || volume->Snapshot().Find(itemId) == nullptr || !IsSettable(infoType)) return 0;
        if (infoType == kFlags)
            volume->Notes().SetFlags(itemId, static_cast<std::uint32_t>(value));
        else
            volume->Notes().SetValue(itemId, infoType, value);
        return 1;
    });
}

namespace {

// What XWF_GetItemType writes, chosen by the high bits of its third
// argument; the low 24 bits are the buffer's size in units.
constexpr std::uint32_t kTypeDescription = 0x20000000;
constexpr std::uint32_t kTypeCategory = 0x40000000;
constexpr std::uint32_t kTypeBufferUnits = 0x00FFFFFF;

void WriteTypeText(char16_t* buffer, std::uint32_t units, std::u16string_view text) {
    if (buffer == nullptr || units == 0) return;
    const std::size_t length = std::min<std::size_t>(text.size(), units - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = u'\0';
}

}  // namespace

std::int32_t XWF_GetItemType(std::int32_t itemId, char16_t* buffer, std::uint32_t unitsAndFlags) {
    return Guarded<std::int32_t>(-1, [&] {
        Volume* volume = CurrentVolume();
        const FileType* detected = volume != nullptr ? Host::Instance().TypeOf(*volume, itemId) : nullptr;
        if (detected == nullptr) return -1;
        // A type that the X-Tension set takes the place of the detected one.
        const Annotations::TypeNote* set = volume->Notes().TypeOf(itemId);
        const std::u16string& description = set != nullptr ? set->description : detected->description;
        const std::uint32_t units = unitsAndFlags & kTypeBufferUnits;
        if ((unitsAndFlags & kTypeDescription) != 0)
            WriteTypeText(buffer, units, description);
        else if ((unitsAndFlags & kTypeCategory) != 0)
            WriteTypeText(buffer, units, detected->category);
        return set != nullptr ? set->status : detected->status;
    });
}

void XWF_SetItemType(std::int32_t itemId, const char16_t* description, std::int32_t status) {
    Guarded([&] {
        Volume* volume = CurrentVolume();
        if (volume == nullptr || volume->Snapshot().Find(itemId) == nullptr) return;
        volume->Notes().SetType(itemId, TextArgument(description), status);
    });
}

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
