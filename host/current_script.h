// The current script name: per thread, the file name (with ".py") of the
// script whose statement the runner is serving, or null outside a pass.
// OutputMessage puts it in front of each line a script writes.
#pragma once

namespace host {

const char16_t* CurrentScriptName() noexcept;
void SetCurrentScriptName(const char16_t* name) noexcept;

}  // namespace host
