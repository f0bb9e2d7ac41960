// The handles the host gives out: the evidence object, its volumes and the
// item data handles opened for XT_ProcessItemEx. A handle is an opaque
// value; every host function looks it up here before using it, so a value
// that names nothing (or a closed item) is answered as "not available".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "xthost/evidence/item_data.h"

namespace xthost {

class Evidence;

enum class HandleKind { kEvidence, kVolume, kItem };

struct HandleTarget {
    HandleKind kind = HandleKind::kEvidence;
    Evidence* evidence = nullptr;
    Volume* volume = nullptr;          // the volume itself, or the item's volume
    std::unique_ptr<ItemData> item;
    // Texts handed out by pointer (path, name): kept while the handle lives.
    mutable std::u16string path;
    mutable std::u16string name;
};

class HandleTable {
public:
    // Handles have fixed values: the same evidence gets the same handles in
    // every run, so scripts' output can be compared between runs.
    void* AddEvidence(Evidence* evidence);
    void* AddVolume(Volume* volume, int index);
    void* OpenItem(std::unique_ptr<ItemData> item);
    void Close(void* handle);
    void Clear();

    const HandleTarget* Find(void* handle) const;
    void* EvidenceHandle() const { return evidenceHandle_; }
    void* VolumeHandle(const Volume* volume) const;

private:
    std::unordered_map<std::uintptr_t, HandleTarget> targets_;
    void* evidenceHandle_ = nullptr;
    std::uintptr_t nextItem_ = 0;
};

}  // namespace xthost
