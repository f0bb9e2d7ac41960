// The hash types of the volume snapshot (primary and secondary) and the
// digests of item data, computed with OpenSSL's libcrypto.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xthost {

// Hash type codes as the host's volume snapshot properties 20 and 21 give
// them (0: none).
namespace hash_code {
inline constexpr std::int64_t kNone = 0;
inline constexpr std::int64_t kMd5 = 7;
inline constexpr std::int64_t kSha1 = 8;
inline constexpr std::int64_t kSha256 = 9;
}  // namespace hash_code

// The code of a hash named on the command line ("md5", "sha1", "sha256",
// "none"); nothing for an unknown name.
std::optional<std::int64_t> HashCodeByName(std::string_view name);
const char* HashName(std::int64_t code);
// The length of a digest of that type in bytes; 0 for none or an unknown code.
std::size_t DigestBytes(std::int64_t code);

// Reads the data to hash: fills the buffer from the given offset and returns
// the number of bytes, 0 at the end; nothing on a read error.
using DataReader = std::function<std::optional<std::size_t>(std::int64_t offset, std::uint8_t* buffer,
                                                            std::size_t size)>;

struct ItemDigests {
    std::vector<std::uint8_t> primary;    // empty when the type is none
    std::vector<std::uint8_t> secondary;
    // Set by the X-Tension (XWF_SetHashValue) rather than computed.
    bool primarySet = false;
    bool secondarySet = false;
};

// Digests of the bytes that `read` delivers, for both types in one pass;
// nothing when the data cannot be read.
std::optional<ItemDigests> ComputeDigests(const DataReader& read, std::int64_t primary, std::int64_t secondary);

std::string HexText(const std::vector<std::uint8_t>& bytes);

// The SHA-256 of bytes in memory, as lower-case hexadecimal.
std::string Sha256Text(std::string_view bytes);

}  // namespace xthost
