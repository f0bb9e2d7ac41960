// UTF-8 <-> UTF-16 conversion for the stand-in's own use: file names, the
// executable's path, standard output and code page 65001.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Decodes UTF-8. Each maximal ill-formed part (a stray continuation byte, a
// cut-off sequence, an overlong form, an encoded surrogate, a value above
// U+10FFFF) becomes one U+FFFD; code points above U+FFFF become surrogate
// pairs. *invalid, if given, tells whether anything was replaced.
std::u16string DecodeUtf8(std::string_view bytes, bool* invalid = nullptr);

// Encodes UTF-16. A surrogate without its partner becomes U+FFFD (EF BF BD).
// *invalid, if given, tells whether anything was replaced.
std::string EncodeUtf8(std::u16string_view units, bool* invalid = nullptr);

// UTF-16 units from their little-endian bytes; an odd last byte is left out.
std::u16string UnitsFromLittleEndian(std::string_view bytes);

// The little-endian bytes of UTF-16 units.
std::string LittleEndianFromUnits(std::u16string_view units);

// Length of a NUL-terminated UTF-16 text in units.
std::size_t Utf16Length(const char16_t* text);

}  // namespace platform
