#include "extension/startup_forwarding.h"

#include "extension/call_suffix.h"
#include "extension/current_script.h"
#include "extension/script_list.h"
#include "extension/script_runner.h"
#include "extension/script_session.h"

namespace extension {

void ResetScriptState() noexcept {
    DiscardScriptList();
    SetCurrentScriptName(nullptr);
}

void ForwardInit(std::uint32_t version, std::uint32_t flags, void* mainWindow, void* licenseInfo) {
    LoadScriptList();
    BeginScriptRun();
    if (ScriptList() == nullptr) return;
    RunInScripts(VellCPString("import "), VellCPString(), true);
    // Only the host's version number (the upper 16 bits) reaches the scripts.
    RunInScripts(VellCPString(),
                 CallSuffix("XT_Init", {static_cast<std::int64_t>(version >> 16), static_cast<std::int64_t>(flags),
                                        AsNumber(mainWindow), AsNumber(licenseInfo)}),
                 false);
}

void ForwardDone(void* reserved) {
    RunInScripts(VellCPString(), CallSuffix("XT_Done", {AsNumber(reserved)}), false);
    EndScriptRun();
}

}  // namespace extension
