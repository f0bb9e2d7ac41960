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
    kSetFlags = 64,   // XWF_SetItemInformation: the flag bits to set
    kClearFlags = 65, // and to clear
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

// Whether an X-Tension may write an information type as a value. The flags
// (type 3) are only read; they change through kSetFlags and kClearFlags.
bool IsWritableValue(std::int32_t type) {
    return type == kAttributes || type == kDeletion ||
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

namespace {

// Flag 0x01 of XWF_FindItem1 reads as "include deleted items" in one
// definition of the API and as "match the name case-sensitively" in
// another. xthost's choice is the first; names match without regard to case.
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
        if (volume == nullptr || volume->Snapshot().Find(itemId) == nullptr) return 0;
        if (infoType == kSetFlags || infoType == kClearFlags) {
            // Only the examiner's flags change; a bit that the evidence
            // decides (directory, hashes, ...) refuses the whole call.
            if ((value & ~static_cast<std::int64_t>(item_flag::kSettable)) != 0) return 0;
            const auto bits = static_cast<std::uint32_t>(value);
            if (infoType == kSetFlags)
                volume->Notes().SetFlagBits(itemId, bits);
            else
                volume->Notes().ClearFlagBits(itemId, bits);
            return 1;
        }
        if (!IsWritableValue(infoType)) return 0;
        volume->Notes().SetValue(itemId, infoType, value);
        return 1;
    });
}

namespace {

// What XWF_GetItemType writes, chosen by the high bits of its third
// argument; the low 16 bits are the buffer's size in units.
constexpr std::uint32_t kTypeDescription = 0x20000000;
constexpr std::uint32_t kTypeCategory = 0x40000000;
constexpr std::uint32_t kTypeBufferUnits = 0x0000FFFF;
// The result's bits 8 to 15 then give the file format's consistency.
constexpr std::uint32_t kTypeConsistency = 0x80000000;
namespace consistency {
constexpr std::int32_t kUnknown = 0;
constexpr std::int32_t kOk = 1;
}  // namespace consistency

void WriteTypeText(char16_t* buffer, std::uint32_t units, std::u16string_view text) {
    if (buffer == nullptr || units == 0) return;
    const std::size_t length = std::min<std::size_t>(text.size(), units - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = u'\0';
}

// A status set through XWF_SetItemType, in that function's own legend (-1
// insignificant, 0 not in the list, 1 not confirmed, 2 confirmed, 3 and
// above mismatch detected), in the legend XWF_GetItemType answers in.
std::int32_t ReadStatusOfSetStatus(std::int32_t set) {
    namespace status = type_status;
    switch (set) {
        case -1: return status::kTooSmall;  // too small to be significant
        case 0: return status::kTotallyUnknown;
        case 1: return status::kNotConfirmed;
        case 2: return status::kConfirmed;
        default: return status::kMismatch;  // 3 and above; below -1 is never kept
    }
}

// xthost checks no file format in depth. Data recognised as a type of its
// own (a signature, or text) says that the format's start is what it
// claims: that is OK; anything else is unknown. Never corrupt or irregular.
std::int32_t ConsistencyOf(const FileType& detected) {
    namespace status = type_status;
    const bool recognised = detected.status == status::kConfirmed || detected.status == status::kNotConfirmed ||
                            detected.status == status::kNewlyIdentified || detected.status == status::kMismatch;
    return recognised ? consistency::kOk : consistency::kUnknown;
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
        const std::int32_t status = set != nullptr ? ReadStatusOfSetStatus(set->status) : detected->status;
        if (status < 0 || (unitsAndFlags & kTypeConsistency) == 0) return status;
        return status | (ConsistencyOf(*detected) << 8);
    });
}

// Success (1) or failure (0), as hosts from v21.3 answer; xthost plays 21.4.
std::int32_t XWF_SetItemType(std::int32_t itemId, const char16_t* description, std::int32_t status) {
    return Guarded<std::int32_t>(0, [&] {
        Volume* volume = CurrentVolume();
        // -1 is the least status the setting legend has.
        if (volume == nullptr || volume->Snapshot().Find(itemId) == nullptr || status < -1) return 0;
        volume->Notes().SetType(itemId, TextArgument(description), status);
        return 1;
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
