// Comments, report tables, hash values and metadata of the current volume
// snapshot's items.
#include <algorithm>
#include <cstring>

#include "xthost/functions/xwf_support.h"
#include "xthost/text.h"

using namespace xthost;

namespace {

constexpr std::size_t kHashBufferBytes = 256;

// Which hash XWF_GetHashValue is asked for: the first four bytes of its buffer.
enum HashSelector : std::uint32_t { kPrimary = 1, kSecondary = 2 };

}  // namespace

std::int32_t XWF_GetHashSetAssocs(std::int32_t, char16_t* buffer, std::int32_t bufferUnits) {
    // No hash sets are loaded: every item has no associations.
    if (bufferUnits > 0) CopyToBuffer(u"", buffer, static_cast<std::size_t>(bufferUnits));
    return 0;
}

std::int32_t XWF_GetReportTableAssocs(std::int32_t itemId, char16_t* buffer, std::int32_t bufferUnits) {
    return Guarded<std::int32_t>(0, [&] {
        Volume* volume = CurrentVolume();
        std::u16string list;
        std::int32_t count = 0;
        if (volume != nullptr && volume->Snapshot().Find(itemId) != nullptr) {
            for (std::uint32_t table : volume->Notes().TablesOf(itemId)) {
                if (count++ > 0) list += u", ";
                list += volume->Notes().Tables()[table];
            }
        }
        if (bufferUnits > 0) CopyToBuffer(list, buffer, static_cast<std::size_t>(bufferUnits));
        return count;
    });
}

std::int32_t XWF_AddToReportTable(std::int32_t itemId, const char16_t* tableName, std::uint32_t) {
    return Guarded<std::int32_t>(0, [&] {
        Volume* volume = CurrentVolume();
        std::u16string_view name = TextArgument(tableName);
        if (volume == nullptr || volume->Snapshot().Find(itemId) == nullptr || name.empty()) return 0;
        return volume->Notes().AddToReportTable(itemId, name);
    });
}

const char16_t* XWF_GetComment(std::int32_t itemId) {
    Volume* volume = CurrentVolume();
    return volume != nullptr ? volume->Notes().Comment(itemId) : nullptr;
}

std::int32_t XWF_AddComment(std::int32_t itemId, const char16_t* comment, std::uint32_t howToAdd) {
    return Guarded<std::int32_t>(0, [&] {
        Volume* volume = CurrentVolume();
        if (volume == nullptr || volume->Snapshot().Find(itemId) == nullptr || comment == nullptr) return 0;
        volume->Notes().AddComment(itemId, TextArgument(comment), howToAdd);
        return 1;
    });
}

// This host extracts no metadata of its own: what X-Tensions added.
const char16_t* XWF_GetExtractedMetadata(std::int32_t itemId) {
    Volume* volume = CurrentVolume();
    return volume != nullptr ? volume->Notes().Metadata(itemId) : nullptr;
}

XwfBool XWF_AddExtractedMetadata(std::int32_t itemId, const char16_t* text, std::uint32_t howToAdd) {
    return Guarded<XwfBool>(0, [&] {
        Volume* volume = CurrentVolume();
        if (volume == nullptr || volume->Snapshot().Find(itemId) == nullptr || text == nullptr) return 0;
        volume->Notes().AddMetadata(itemId, TextArgument(text), howToAdd);
        return 1;
    });
}

std::int32_t XWF_GetHashValue(std::int32_t itemId, void* buffer) {
    return Guarded<std::int32_t>(0, [&] {
        Volume* volume = CurrentVolume();
        if (buffer == nullptr || volume == nullptr) return 0;
        std::uint8_t* bytes = static_cast<std::uint8_t*>(buffer);
        std::uint32_t selector = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
        if (selector != kPrimary && selector != kSecondary) return 0;
        const ItemDigests* digests = Host::Instance().DigestsOf(*volume, itemId);
        if (digests == nullptr) return 0;
        const std::vector<std::uint8_t>& digest = selector == kPrimary ? digests->primary : digests->secondary;
        if (digest.empty()) return 0;
        std::memcpy(bytes, digest.data(), std::min(digest.size(), kHashBufferBytes));
        return 1;
    });
}

// The hash's length follows from the snapshot's hash type of that hash.
XwfBool XWF_SetHashValue(std::int32_t itemId, void* hash, std::uint32_t which) {
    return Guarded<XwfBool>(0, [&] {
        Volume* volume = CurrentVolume();
        Host& host = Host::Instance();
        if (hash == nullptr || volume == nullptr || volume->Snapshot().Find(itemId) == nullptr) return 0;
        if (which != kPrimary && which != kSecondary) return 0;
        const std::size_t length = DigestBytes(which == kPrimary ? host.primaryHash : host.secondaryHash);
        if (length == 0) return 0;
        // The other hash stays as computed from the data, when it can be.
        const ItemDigests* computed = host.DigestsOf(*volume, itemId);
        ItemDigests& digests = volume->Digests()[itemId];
        if (computed == nullptr) digests = ItemDigests{};
        const auto* bytes = static_cast<const std::uint8_t*>(hash);
        (which == kPrimary ? digests.primary : digests.secondary).assign(bytes, bytes + length);
        (which == kPrimary ? digests.primarySet : digests.secondarySet) = true;
        return 1;
    });
}
// Labels are the report tables of the current volume's snapshot, in the
// order they were made; each was made by the X-Tension, the application's
// side (flag 0x01). -1 asks for their number.
void* XWF_GetReportTableInfo(void*, std::int32_t tableId, std::int32_t* optional) {
    return Guarded<void*>(nullptr, [&]() -> void* {
        const Volume* volume = CurrentVolume();
        if (volume == nullptr) return nullptr;
        const std::vector<std::u16string>& tables = volume->Notes().Tables();
        if (tableId == -1) {
            if (optional != nullptr) *optional = static_cast<std::int32_t>(tables.size());
            return nullptr;
        }
        if (tableId < 0 || static_cast<std::size_t>(tableId) >= tables.size()) return nullptr;
        constexpr std::int32_t kMadeByApplication = 0x01;
        if (optional != nullptr) *optional = kMadeByApplication;
        return const_cast<char16_t*>(tables[static_cast<std::size_t>(tableId)].c_str());
    });
}
// The evidence object's label associations as the host lists them: per
// entry the label's ID (WORD) and the item's ID (LONG), back to back with
// nothing between them. Flag 0x01 sorts them by item; otherwise they come
// label by label. The list stays the host's until the next call.
void* XWF_GetEvObjReportTableAssocs(void* evidence, std::int32_t flags, std::int32_t* count) {
    return Guarded<void*>(nullptr, [&]() -> void* {
        const HandleTarget* target = TargetOf(evidence);
        const Volume* volume = CurrentVolume();
        if (target == nullptr || target->kind != HandleKind::kEvidence || volume == nullptr) return nullptr;
        constexpr std::int32_t kSortByItem = 0x01;
        constexpr std::size_t kEntryBytes = sizeof(std::uint16_t) + sizeof(std::int32_t);
        std::vector<std::pair<std::uint32_t, std::int32_t>> entries;  // label, item
        for (const auto& [item, labels] : volume->Notes().Associations())
            for (const std::uint32_t label : labels)
                if (label <= 0xFFFF) entries.emplace_back(label, item);
        if ((flags & kSortByItem) == 0) std::stable_sort(entries.begin(), entries.end());
        std::vector<std::uint8_t>& list = Host::Instance().associationList;
        list.assign(entries.size() * kEntryBytes, 0);
        std::uint8_t* at = list.data();
        for (const auto& [label, item] : entries) {
            const auto labelId = static_cast<std::uint16_t>(label);
            std::memcpy(at, &labelId, sizeof labelId);
            std::memcpy(at + sizeof labelId, &item, sizeof item);
            at += kEntryBytes;
        }
        if (count != nullptr) *count = static_cast<std::int32_t>(entries.size());
        return entries.empty() ? nullptr : list.data();
    });
}
