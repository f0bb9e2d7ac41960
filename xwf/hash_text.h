// The text form of an item's hash: lowercase hexadecimal of as many bytes as
// the volume snapshot's hash type code says the digest has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xwf {

// The digest length in bits of a hash type code (volume snapshot property
// 20); 0 for a code without a known length (0 and above 18).
unsigned HashBitsOfTypeCode(std::uint64_t code);

// Two lowercase hexadecimal digits per byte, high half first, bytes in order.
std::string HashText(const std::uint8_t* bytes, std::size_t count);

}  // namespace xwf
