// Reading and writing 16-bit code units in byte storage. Texts keep their
// units as bytes (in the width of their code page), so units are copied in
// and out rather than read through a cast pointer.
#pragma once

#include <cstring>

namespace code_unit {

inline char16_t Load16(const void* at) noexcept {
    char16_t unit;
    std::memcpy(&unit, at, sizeof unit);
    return unit;
}

inline void Store16(void* at, char16_t unit) noexcept { std::memcpy(at, &unit, sizeof unit); }

inline bool IsHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace code_unit
