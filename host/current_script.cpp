/*
 * Hands each thread back the pointer it last set, without copying the text.
 */
#include "host/current_script.h"

namespace host {
namespace {
thread_local const char16_t* currentScriptName = nullptr;
}

const char16_t* CurrentScriptName() noexcept { return currentScriptName; }

// The name must outlive its use here; null clears it.
void SetCurrentScriptName(const char16_t* name) noexcept { currentScriptName = name; }

}  // namespace host
