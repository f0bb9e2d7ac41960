// The per-volume, per-item and per-hit entry points: each hands its
// arguments to one call pass. Their results are fixed; what the scripts
// return or raise never reaches the host.
#include "extension/call_pass.h"
#include "extension/export_guard.h"
#include "extension/exports.h"
#include "host/opened_items.h"

namespace {

using extension::AsNumber;
using extension::EntryPoint;
using extension::EntryPointCall;
using extension::SearchHitCall;

void ForwardVolumeCall(EntryPoint entryPoint, void* volume, void* evidence, std::uint32_t operationType,
                       void* reserved) {
    extension::CallScripts(EntryPointCall(entryPoint, AsNumber(volume), AsNumber(evidence),
                                          std::int64_t{operationType}, AsNumber(reserved)));
}
}  // namespace

QUILLON_EXPORT std::int32_t XT_Prepare(void* volume, void* evidence, std::uint32_t operationType, void* reserved) {
    return extension::GuardExport("XT_Prepare", 1, [&] {
        ForwardVolumeCall(EntryPoint::kPrepare, volume, evidence, operationType, reserved);
        return 1;
    });
}

QUILLON_EXPORT std::int32_t XT_Finalize(void* volume, void* evidence, std::uint32_t operationType, void* reserved) {
    return extension::GuardExport("XT_Finalize", 0, [&] {
        ForwardVolumeCall(EntryPoint::kFinalize, volume, evidence, operationType, reserved);
        // The operation on this volume is over: the items the scripts opened
        // and left open are closed now.
        host::CloseOpenedItems();
        return 0;
    });
}

QUILLON_EXPORT std::int32_t XT_ProcessItem(std::int32_t itemId, void* reserved) {
    return extension::GuardExport("XT_ProcessItem", 0, [&] {
        extension::CallScripts(EntryPointCall(EntryPoint::kProcessItem, std::int64_t{itemId}, AsNumber(reserved)));
        return 0;
    });
}

QUILLON_EXPORT std::int32_t XT_ProcessItemEx(std::int32_t itemId, void* item, void* reserved) {
    return extension::GuardExport("XT_ProcessItemEx", 0, [&] {
        extension::CallScripts(
            EntryPointCall(EntryPoint::kProcessItemEx, std::int64_t{itemId}, AsNumber(item), AsNumber(reserved)));
        return 0;
    });
}

QUILLON_EXPORT std::int32_t XT_ProcessSearchHit(const SearchHitInfo* info) {
    return extension::GuardExport("XT_ProcessSearchHit", 0, [&] {
        if (info != nullptr) extension::CallScripts(SearchHitCall(*info));
        return 0;
    });
}
