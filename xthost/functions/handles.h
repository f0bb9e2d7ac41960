// The handles the host gives out: the evidence object, its volumes, the
// item data handles opened for XT_ProcessItemEx (the host's own) and those
// XWF_OpenItem opens for the X-Tension, which XWF_Close frees. A handle is
// an opaque value; every host function looks it up here before using it,
// so a value that names nothing (or a closed item) is answered as "not
// available". Item handle values are never given out twice in a run, so a
// second close of one is told from a first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
    // Opened by XWF_OpenItem, for the X-Tension to close.
    bool openedByExtension = false;
    // The item's text, when it was opened as text: what is read instead of
    // its data.
    std::optional<std::string> text;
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
    // XWF_OpenItem's handle: the item's data, or its text when given.
    void* OpenForExtension(std::unique_ptr<ItemData> item, std::optional<std::string> text);
    enum class CloseResult { kClosed, kNotOpen, kHostOwned };
    // XWF_Close: frees a handle of OpenForExtension; any other is refused.
    CloseResult CloseForExtension(void* handle);
    // The handles of OpenForExtension that are still open.
    std::size_t ExtensionHandlesOpen() const;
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
