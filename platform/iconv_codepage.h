// Windows code pages that the stand-in does not convert itself, converted
// with iconv. Flags-0 behaviour: nothing is an error, what cannot be
// converted is replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32.h"

namespace platform {

// Decodes to UTF-16; an invalid or cut-off byte sequence becomes the code
// page's Unicode default character (U+FFFD where it is not known) and sets
// *invalid. Null when iconv does not know the code page.
std::optional<std::u16string> DecodeWithIconv(UINT codePage, std::string_view bytes, bool* invalid);

// Encodes UTF-16; every unit of a character the code page lacks (each half
// of a surrogate pair too) becomes defaultChar and sets *usedDefault. Null
// when iconv does not know the code page.
std::optional<std::string> EncodeWithIconv(UINT codePage, std::u16string_view units, char defaultChar,
                                           bool* usedDefault);

}  // namespace platform
