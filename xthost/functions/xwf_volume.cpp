// Volumes, sectors, raw reads and the properties of volume and item handles.
#include <algorithm>
#include <cstring>

#include "xthost/evidence/file_system_codes.h"
#include "xthost/functions/handle_not_open.h"
#include "xthost/functions/xwf_support.h"
#include "xthost/text.h"

using namespace xthost;

namespace {

// The functions that copy names and sector descriptions receive no buffer length, so the caller's
// buffer must have room for this many units.
constexpr std::size_t kNameUnits = 256;  // 255 characters and the NUL

// These are the numbers a caller passes to XWF_GetProp; the gaps, such as 3 or 5, end in the
// default cases and give -1.
enum Property : std::uint32_t {
    kPhysicalSize = 0,
    kLogicalSize = 1,
    kValidDataLength = 2,
    kAttributes = 4,
    kPath = 8,
    kName = 9,
    kParentVolume = 10,
    kWindowNumber = 16,
};

bool IsTextProperty(std::uint32_t property) { return property == kPath || property == kName; }

// What a property of a handle that names nothing gives: no text, no parent
// volume, window 0 ("an error"), and -1 for the sizes and attributes.
std::int64_t Unavailable(std::uint32_t property) {
    return IsTextProperty(property) || property == kParentVolume || property == kWindowNumber ? 0 : -1;
}

// The result is the address of the string's own storage, so the string must outlive the call.
// Callers therefore store the text in the target's path or name first and never pass a temporary.
// Asking for the same property of the same handle again overwrites that text, and a pointer given
// earlier may then no longer hold.
std::int64_t TextResult(const std::u16string& text) { return reinterpret_cast<std::intptr_t>(text.c_str()); }

// Windows are numbered as the host would open them: the disk first when it
// is partitioned, then each volume.
std::int64_t WindowOf(const Volume& volume) {
    // A volume whose Number() is 1 gets window 2 on partitioned evidence, because EvidenceProperty
    // gives window 1 to the evidence itself, and window 1 otherwise.
    Evidence* evidence = Host::Instance().AttachedEvidence();
    bool partitioned = evidence != nullptr && evidence->Partitioned();
    return volume.Number() + (partitioned ? 1 : 0);
}

std::int64_t EvidenceProperty(const HandleTarget& target, std::uint32_t property) {
    const Evidence& evidence = *target.evidence;
    switch (property) {
        case kPhysicalSize:
        case kLogicalSize:
        // Evidence has no separate logical or valid length, so all three sizes are the same.
        case kValidDataLength: return evidence.Size();
        case kAttributes: return 0;
        case kPath: target.path = evidence.Name(1); return TextResult(target.path);
        case kName: target.name = evidence.Name(2); return TextResult(target.name);
        case kParentVolume: return 0;
        case kWindowNumber: return 1;
        default: return -1;
    }
}

std::int64_t VolumeProperty(const HandleTarget& target, std::uint32_t property) {
    const Volume& volume = *target.volume;
    Evidence* evidence = Host::Instance().AttachedEvidence();
    switch (property) {
        case kPhysicalSize: return volume.Length();
        case kLogicalSize:
        // Without a file system there is nothing to tell the logical size from the physical one,
        // so the volume's whole length stands in.
        case kValidDataLength: return volume.FileSystem() != nullptr ? volume.FileSystemBytes() : volume.Length();
        case kAttributes: return 0;
        // Path and name are name types 2 and 3 here, but 1 and 2 for evidence.
        case kPath: target.path = volume.Name(2); return TextResult(target.path);
        case kName: target.name = volume.Name(3); return TextResult(target.name);
        case kParentVolume:
            // The evidence counts as a parent only when it is partitioned; otherwise the volume is
            // the top level and the answer is 0, as for the evidence itself.
            return evidence != nullptr && evidence->Partitioned()
                       ? reinterpret_cast<std::intptr_t>(Host::Instance().EvidenceHandle())
                       : 0;
        case kWindowNumber: return WindowOf(volume);
        default: return -1;
    }
}

std::int64_t ItemProperty(const HandleTarget& target, std::uint32_t property) {
    Volume& volume = *target.volume;
    std::int32_t id = target.item->Id();
    // The snapshot's record supplies the name, attributes and recorded sizes, while target.item is
    // the opened data. The record is looked up by id on each call, and an id no longer found
    // answers like a handle that names nothing.
    const Item* item = volume.Snapshot().Find(id);
    if (item == nullptr) return Unavailable(property);
    // An item opened as text has the text's size, whichever size is asked.
    if (target.text && (property == kPhysicalSize || property == kLogicalSize || property == kValidDataLength))
        return static_cast<std::int64_t>(target.text->size());
    switch (property) {
        // A negative recorded size means none is known, and the opened data's size is used: -1
        // with a Size() of 5000 gives 5000, while a recorded 0 stays 0.
        case kPhysicalSize: return item->allocatedSize >= 0 ? item->allocatedSize : target.item->Size();
        case kLogicalSize: return target.item->LogicalSize();
        case kValidDataLength: return item->validDataLength >= 0 ? item->validDataLength : target.item->LogicalSize();
        case kAttributes: return item->attributes;
        case kPath: target.path = volume.Snapshot().Path(id); return TextResult(target.path);
        case kName: target.name = item->name; return TextResult(target.name);
        case kParentVolume: return reinterpret_cast<std::intptr_t>(Host::Instance().VolumeHandle(&volume));
        case kWindowNumber: return WindowOf(volume);
        default: return -1;
    }
}

std::int64_t Property(const HandleTarget* target, std::uint32_t property) {
    if (target == nullptr) return Unavailable(property);
    switch (target->kind) {
        case HandleKind::kEvidence: return EvidenceProperty(*target, property);
        case HandleKind::kVolume: return VolumeProperty(*target, property);
        case HandleKind::kItem: return ItemProperty(*target, property);
    }
    // Reached only if the kind is none of the three above.
    return -1;
}

// What XWF_Read gives of an item opened as text.
std::uint32_t ReadText(const std::string& text, std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) {
    // An offset at or past the end reads nothing; this check also keeps the subtraction below
    // positive.
    if (offset < 0 || offset >= static_cast<std::int64_t>(text.size())) return 0;
    // The minimum is taken in 64 bits and never exceeds count, so the cast loses nothing. With 10
    // bytes of text, offset 8 and count 100, it is 2.
    const auto got = static_cast<std::uint32_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(text.size()) - offset));
    std::memcpy(buffer, text.data() + offset, got);
    return got;
}

Volume* VolumeOf(void* handle) {
    const HandleTarget* target = TargetOf(handle);
    // Evidence and item handles give null as well, so the selection and block functions accept
    // volumes only.
    return target != nullptr && target->kind == HandleKind::kVolume ? target->volume : nullptr;
}

}  // namespace

std::int64_t XWF_GetSize(void* volumeOrItem, void* optional) {
    // No option: the physical size; 1: the logical size; 2: the valid data length.
    auto option = reinterpret_cast<std::uintptr_t>(optional);
    // The pointer's value is itself the option and is never dereferenced; a value other than 1 or
    // 2 gives the physical size.
    std::uint32_t property = option == 1 ? kLogicalSize : option == 2 ? kValidDataLength : kPhysicalSize;
    // Taken here and not inside the lambda, where it would give a return address within the host's
    // own call chain instead of the extension's.
    const void* caller = __builtin_return_address(0);
    return Guarded<std::int64_t>(
        -1, [&] { return Property(OpenTargetOf(volumeOrItem, "XWF_GetSize", caller), property); });
}

void XWF_GetVolumeName(void* volume, char16_t* name, std::uint32_t nameType) {
    const void* caller = __builtin_return_address(0);
    Guarded([&] {
        if (name == nullptr) return;
        const HandleTarget* target = OpenTargetOf(volume, "XWF_GetVolumeName", caller);
        // Stays empty for an item or a handle that names nothing, and the empty text is still
        // copied out.
        std::u16string text;
        if (target != nullptr && target->kind == HandleKind::kVolume) text = target->volume->Name(nameType);
        if (target != nullptr && target->kind == HandleKind::kEvidence) text = target->evidence->Name(nameType);
        CopyToBuffer(text, name, kNameUnits);
    });
}

void XWF_GetVolumeInformation(void* volume, std::int32_t* fileSystem, std::uint32_t* bytesPerSector,
                              std::uint32_t* sectorsPerCluster, std::int64_t* clusterCount,
                              std::int64_t* firstClusterSectorNo) {
    const void* caller = __builtin_return_address(0);
    Guarded([&] {
        VolumeGeometry geometry;
        const HandleTarget* target = OpenTargetOf(volume, "XWF_GetVolumeInformation", caller);
        if (target != nullptr && target->kind == HandleKind::kVolume) geometry = target->volume->Geometry();
        if (target != nullptr && target->kind == HandleKind::kEvidence) {
            const Evidence& evidence = *target->evidence;
            // Unpartitioned evidence takes its first volume's file system, so it must have at
            // least one volume.
            geometry.fileSystem = evidence.Partitioned() ? fs_code::kPhysicalDisk
                                                         : evidence.Volumes().front()->Geometry().fileSystem;
            geometry.bytesPerSector = evidence.SectorSize();
            geometry.sectorsPerCluster = 1;
            // With one sector per cluster this is the number of whole sectors; a partial last one
            // is dropped: 1049000 bytes at 512 per sector give 2048.
            geometry.clusterCount = evidence.Size() / evidence.SectorSize();
        }
        if (fileSystem != nullptr) *fileSystem = geometry.fileSystem;
        if (bytesPerSector != nullptr) *bytesPerSector = geometry.bytesPerSector;
        if (sectorsPerCluster != nullptr) *sectorsPerCluster = geometry.sectorsPerCluster;
        if (clusterCount != nullptr) *clusterCount = geometry.clusterCount;
        if (firstClusterSectorNo != nullptr) *firstClusterSectorNo = geometry.firstClusterSector;
    });
}

std::int32_t XWF_GetSectorContents(void* volume, std::int64_t sector, char16_t* description, std::int32_t* itemId) {
    const void* caller = __builtin_return_address(0);
    return Guarded<std::int32_t>(0, [&] {
        std::u16string text;
        // Only a volume can name an owning item. Evidence fills in the description alone, so its
        // caller gets item id -1 and result 0.
        std::int32_t owner = -1;
        bool belongs = false;
        const HandleTarget* target = OpenTargetOf(volume, "XWF_GetSectorContents", caller);
        if (target != nullptr && target->kind == HandleKind::kVolume) {
            belongs = target->volume->DescribeSector(sector, text, owner);
        } else if (target != nullptr && target->kind == HandleKind::kEvidence) {
            target->evidence->DescribeSector(sector, text);
        }
        CopyToBuffer(text, description, kNameUnits);
        if (itemId != nullptr) *itemId = owner;
        return belongs ? 1 : 0;
    });
}

std::uint32_t XWF_Read(void* volumeOrItem, std::int64_t offset, std::uint8_t* buffer, std::uint32_t byteCount) {
    const void* caller = __builtin_return_address(0);
    return Guarded<std::uint32_t>(0, [&]() -> std::uint32_t {
        if (buffer == nullptr) return 0;
        // A handle that names nothing leaves this at 0, so the whole buffer is zeroed below. No
        // read may report more than byteCount, because the unsigned byteCount - got would wrap. If
        // 512 bytes are asked for and 200 are read, the last 312 become zeros.
        std::uint32_t got = 0;
        const HandleTarget* target = OpenTargetOf(volumeOrItem, "XWF_Read", caller);
        if (target != nullptr) {
            switch (target->kind) {
                case HandleKind::kEvidence: got = target->evidence->Read(offset, buffer, byteCount); break;
                case HandleKind::kVolume: got = target->volume->Read(offset, buffer, byteCount); break;
                case HandleKind::kItem:
                    // An item's read can return a negative value; it is raised to 0 before the
                    // cast, which would turn -1 into 4294967295 and send the zeroing below out of
                    // the buffer.
                    got = target->text ? ReadText(*target->text, offset, buffer, byteCount)
                                       : static_cast<std::uint32_t>(
                                             std::max<std::int64_t>(0, target->item->Read(offset, buffer, byteCount)));
                    break;
            }
        }
        // What could not be read reads as zeros, never as stale memory.
        std::memset(buffer + got, 0, byteCount - got);
        return got;
    });
}

// No sector is transferred, and the arguments are neither read nor written.
std::uint32_t XWF_SectorIO(std::int32_t, std::int64_t, std::uint32_t, void*, std::uint32_t*) { return 0; }

// The host's value is read two ways (success, or the snapshot's item
// count); xthost answers 1 for a volume it selected and 0 otherwise.
std::int32_t XWF_SelectVolumeSnapshot(void* volume) {
    Volume* selected = VolumeOf(volume);
    // A refused handle leaves the earlier selection in place.
    if (selected == nullptr) return 0;
    Host::Instance().Select(selected);
    return 1;
}

std::int64_t XWF_GetVSProp(std::int32_t property, void*) {
    switch (property) {
        case 20: return Host::Instance().primaryHash;
        case 21: return Host::Instance().secondaryHash;
        default: return -1;
    }
}

std::int32_t XWF_GetBlock(void* volumeOrItem, std::int64_t* start, std::int64_t* end) {
    Volume* volume = VolumeOf(volumeOrItem);
    // With no block set, start and end are left unwritten, so the caller must check the result
    // first.
    if (volume == nullptr || !volume->block) return 0;
    if (start != nullptr) *start = volume->block->first;
    if (end != nullptr) *end = volume->block->second;
    return 1;
}

XwfBool XWF_SetBlock(void* volume, std::int64_t start, std::int64_t end) {
    Volume* selected = VolumeOf(volume);
    if (selected == nullptr) return 0;
    // An end of -1 clears the block.
    if (end == -1) {
        // Handled before the range check, which would refuse -1; start is ignored here.
        selected->block.reset();
        return 1;
    }
    // The end may equal the volume's length: with a length of 1000, 0 to 1000 is accepted, 0 to
    // 1001 and 5 to 4 are refused. A refusal keeps the earlier block.
    if (start < 0 || end < start || end > selected->Length()) return 0;
    selected->block = std::make_pair(start, end);
    return 1;
}

std::int64_t XWF_GetProp(void* volumeOrItem, std::uint32_t property, void*) {
    const void* caller = __builtin_return_address(0);
    // An exception gives the same answer as a handle that names nothing, so a text property yields
    // null and not -1, which a caller could take for a pointer.
    return Guarded<std::int64_t>(Unavailable(property), [&] {
        return Property(OpenTargetOf(volumeOrItem, "XWF_GetProp", caller), property);
    });
}
