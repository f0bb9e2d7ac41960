// Shared by the XWF_* definitions: the host state, the lookups they start
// with, and the guard that keeps exceptions from leaving an export.
#pragma once

#include <cstdint>
#include <string_view>

#include "xthost/functions/host.h"
#include "xthost/functions/xwf_functions.h"

namespace xthost {

// Texts the host is given are read up to their NUL, but never further than
// this: a text without its NUL cannot take the host through all memory.
inline constexpr std::size_t kMaxTextUnits = 1 << 24;

std::u16string_view TextArgument(const char16_t* text);

// The current volume snapshot's item, or null.
Volume* CurrentVolume();
Item* CurrentItem(std::int32_t id);

// The handle's target, or null for a value that names nothing.
const HandleTarget* TargetOf(void* handle);

// Runs `body`; an exception (out of memory) gives `fallback` instead.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}
template <typename Body>
void Guarded(Body body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace xthost
