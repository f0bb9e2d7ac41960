/*
 * Orders the scripts' share of a host session: load the list, clear what an earlier run left,
 * import and call, and at the end call once more before tearing down.
 */
#include "extension/startup_forwarding.h"

#include "extension/call_pass.h"
#include "host/current_script.h"
#include "extension/script_list.h"
#include "extension/script_runner.h"
#include "extension/script_session.h"

namespace extension {

void ResetScriptState() noexcept {
    DiscardScriptList();
    host::SetCurrentScriptName(nullptr);
}

void ForwardInit(std::uint32_t version, std::uint32_t flags, void* mainWindow, void* licenseInfo) {
    LoadScriptList();
    // Needs the loaded list to know which modules to drop, and must precede the imports, which
    // would otherwise find them cached.
    BeginScriptRun();
    if (ScriptList() == nullptr) return;
    ImportScripts();
    // Only the host's version number (the upper 16 bits) reaches the scripts.
    CallScripts(EntryPointCall(EntryPoint::kInit, std::int64_t{version >> 16}, std::int64_t{flags}, AsNumber(mainWindow),
                                           AsNumber(licenseInfo)));
}

void ForwardDone(void* reserved) {
    // The scripts still need their globals here; EndScriptRun sets them to None.
    CallScripts(EntryPointCall(EntryPoint::kDone, AsNumber(reserved)));
    EndScriptRun();
}

}  // namespace extension
