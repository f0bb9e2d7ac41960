// The text form of an item's hash: lowercase hexadecimal of as many bytes as
// the volume snapshot's hash type code says the digest has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xwf {

// The host's hash buffers: large enough for every digest it knows.
inline constexpr std::size_t kHashBufferBytes = 256;
// Volume snapshot properties: the hash type codes of the primary and the
// secondary hash.
inline constexpr std::int32_t kPrimaryHashTypeProperty = 20;
inline constexpr std::int32_t kSecondaryHashTypeProperty = 21;

// The digest length in bits of a hash type code (volume snapshot property
// 20); 0 for a code without a known length (0 and above 18).
unsigned HashBitsOfTypeCode(std::uint64_t code);

// Two lowercase hexadecimal digits per byte, high half first, bytes in order.
std::string HashText(const std::uint8_t* bytes, std::size_t count);

// The bytes of a hash in that text form (either case of hexadecimal digits,
// two per byte); nothing when the text is not such a form.
std::optional<std::vector<std::uint8_t>> HashBytes(std::u16string_view text);

}  // namespace xwf
