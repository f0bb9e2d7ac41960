// Code page 437, the DOS code page: ASCII below 0x80, accented letters,
// Greek letters, mathematical signs and box-drawing characters above.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string DecodeCp437(std::string_view bytes);

// A unit that code page 437 lacks (a surrogate half included) becomes
// defaultChar, and *usedDefault is set.
std::string EncodeCp437(std::u16string_view units, char defaultChar, bool* usedDefault);

}  // namespace platform
