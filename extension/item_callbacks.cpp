// The per-volume, per-item and per-hit entry points: each renders its
// arguments as a call suffix and runs one call pass. Their results are fixed;
// what the scripts return or raise never reaches the host.
#include "extension/call_suffix.h"
#include "extension/export_guard.h"
#include "extension/exports.h"
#include "extension/hit_text.h"
#include "extension/script_runner.h"

namespace {

void CallScripts(const VellCPString& suffix) { extension::RunInScripts(VellCPString(), suffix, false); }

void ForwardVolumeCall(const char* entryPoint, void* volume, void* evidence, std::uint32_t operationType,
                       void* reserved) {
    using extension::AsNumber;
    CallScripts(extension::CallSuffix(entryPoint, {AsNumber(volume), AsNumber(evidence),
                                                   static_cast<std::int64_t>(operationType), AsNumber(reserved)}));
}

}  // namespace

QUILLON_EXPORT std::int32_t XT_Prepare(void* volume, void* evidence, std::uint32_t operationType, void* reserved) {
    return extension::GuardExport("XT_Prepare", 1, [&] {
        ForwardVolumeCall("XT_Prepare", volume, evidence, operationType, reserved);
        return 1;
    });
}

QUILLON_EXPORT std::int32_t XT_Finalize(void* volume, void* evidence, std::uint32_t operationType, void* reserved) {
    return extension::GuardExport("XT_Finalize", 0, [&] {
        ForwardVolumeCall("XT_Finalize", volume, evidence, operationType, reserved);
        return 0;
    });
}

QUILLON_EXPORT std::int32_t XT_ProcessItem(std::int32_t itemId, void* reserved) {
    return extension::GuardExport("XT_ProcessItem", 0, [&] {
        CallScripts(extension::CallSuffix("XT_ProcessItem", {itemId, extension::AsNumber(reserved)}));
        return 0;
    });
}

QUILLON_EXPORT std::int32_t XT_ProcessItemEx(std::int32_t itemId, void* item, void* reserved) {
    return extension::GuardExport("XT_ProcessItemEx", 0, [&] {
        CallScripts(extension::CallSuffix("XT_ProcessItemEx",
                                          {itemId, extension::AsNumber(item), extension::AsNumber(reserved)}));
        return 0;
    });
}

QUILLON_EXPORT std::int32_t XT_ProcessSearchHit(const SearchHitInfo* info) {
    return extension::GuardExport("XT_ProcessSearchHit", 0, [&] {
        if (info != nullptr) CallScripts(extension::SearchHitSuffix(*info));
        return 0;
    });
}
