/*
 * Keeps the table from handle values to what they stand for. Values are computed, not addresses:
 * the evidence has one fixed value, volumes follow it by index, and items count upwards in a range
 * of their own. Opening an item moves its data into the table, so erasing the entry frees it.
 */
#include "xthost/functions/handles.h"

namespace xthost {
namespace {

// Above every 32-bit value, so that no item ID is ever taken for a handle.
constexpr std::uintptr_t kEvidenceHandle = 0x100000000;
constexpr std::uintptr_t kVolumeStep = 0x100;
// Volume values would reach this range only at index 0xFFFFFF.
constexpr std::uintptr_t kFirstItemHandle = 0x200000000;
constexpr std::uintptr_t kItemStep = 0x10;

void* AsHandle(std::uintptr_t value) { return reinterpret_cast<void*>(value); }

}  // namespace

void* HandleTable::AddEvidence(Evidence* evidence) {
    HandleTarget& target = targets_[kEvidenceHandle];
    target.kind = HandleKind::kEvidence;
    target.evidence = evidence;
    evidenceHandle_ = AsHandle(kEvidenceHandle);
    return evidenceHandle_;
}

void* HandleTable::AddVolume(Volume* volume, int index) {
    // Index 0 gives 0x100000100 and index 2 gives 0x100000300; the added 1 keeps the first volume
    // off the evidence's own value.
    std::uintptr_t value = kEvidenceHandle + kVolumeStep * static_cast<std::uintptr_t>(index + 1);
    HandleTarget& target = targets_[value];
    target.kind = HandleKind::kVolume;
    target.volume = volume;
    return AsHandle(value);
}

void* HandleTable::OpenItem(std::unique_ptr<ItemData> item) {
    if (!item) return nullptr;
    // The counter only grows between calls of Clear, whatever is closed: the third item opened
    // gets 0x200000020.
    std::uintptr_t value = kFirstItemHandle + kItemStep * nextItem_++;
    Volume* volume = &item->Owner();
    HandleTarget& target = targets_[value];
    target.kind = HandleKind::kItem;
    target.volume = volume;
    target.item = std::move(item);
    return AsHandle(value);
}

void* HandleTable::OpenForExtension(std::unique_ptr<ItemData> item, std::optional<std::string> text) {
    void* handle = OpenItem(std::move(item));
    if (handle == nullptr) return nullptr;
    HandleTarget& target = targets_[reinterpret_cast<std::uintptr_t>(handle)];
    target.openedByExtension = true;
    target.text = std::move(text);
    return handle;
}

HandleTable::CloseResult HandleTable::CloseForExtension(void* handle) {
    auto found = targets_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == targets_.end()) return CloseResult::kNotOpen;
    if (!found->second.openedByExtension) return CloseResult::kHostOwned;
    targets_.erase(found);
    return CloseResult::kClosed;
}

std::size_t HandleTable::ExtensionHandlesOpen() const {
    std::size_t open = 0;
    for (const auto& [value, target] : targets_) open += target.openedByExtension ? 1 : 0;
    return open;
}

void HandleTable::Close(void* handle) {
    auto found = targets_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found != targets_.end() && found->second.kind == HandleKind::kItem) targets_.erase(found);
}

void HandleTable::Clear() {
    targets_.clear();
    evidenceHandle_ = nullptr;
    // Counting starts again at 0x200000000, so handles from before must no longer be used: they
    // could name a new item.
    nextItem_ = 0;
}

const HandleTarget* HandleTable::Find(void* handle) const {
    auto found = targets_.find(reinterpret_cast<std::uintptr_t>(handle));
    // The pointer survives later insertions, as unordered_map does not move its elements, but not
    // the erasing of this entry.
    return found != targets_.end() ? &found->second : nullptr;
}

void* HandleTable::VolumeHandle(const Volume* volume) const {
    for (const auto& [value, target] : targets_) {
        // The kind is compared too because item targets also carry their volume.
        if (target.kind == HandleKind::kVolume && target.volume == volume) return AsHandle(value);
    }
    return nullptr;
}

}  // namespace xthost
