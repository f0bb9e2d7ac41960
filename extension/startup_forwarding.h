// The scripts' part of XT_Init and XT_Done.
#pragma once

#include <cstdint>

namespace extension {

// First step of XT_Init: no script list, no current script name.
void ResetScriptState() noexcept;

// Last step of a successful XT_Init: load the list, give the scripts a fresh
// start, import every script and call its XT_Init.
void ForwardInit(std::uint32_t version, std::uint32_t flags, void* mainWindow, void* licenseInfo);

// First step of XT_Done: call every script's XT_Done, then release what the
// run created.
void ForwardDone(void* reserved);

}  // namespace extension
