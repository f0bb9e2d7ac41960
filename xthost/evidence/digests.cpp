/*
 * Hashes a stream of bytes with up to two algorithms at once and maps hash type codes to names and
 * digest lengths. One table drives it all: a code without a row gets no context, its updates are
 * skipped and its digest comes out empty. The data is pulled through a reader callback in chunks,
 * so an item need not fit in memory; text already in memory is wrapped in such a reader and takes
 * the same path.
 */
#include "xthost/evidence/digests.h"

#include <algorithm>

#include <memory>

#include <openssl/evp.h>

namespace xthost {
namespace {

struct HashType {
    std::int64_t code;
    const char* name;
    const EVP_MD* (*algorithm)();
};

// Holds the libcrypto functions rather than their results, since calling them is not a constant
// expression. kNone has no row, so TypeOf gives null for it as for an unknown code.
constexpr HashType kTypes[] = {
    {hash_code::kMd5, "md5", EVP_md5},
    {hash_code::kSha1, "sha1", EVP_sha1},
    {hash_code::kSha256, "sha256", EVP_sha256},
};

const HashType* TypeOf(std::int64_t code) {
    for (const HashType& type : kTypes) {
        if (type.code == code) return &type;
    }
    return nullptr;
}

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

Context Start(std::int64_t code) {
    const HashType* type = TypeOf(code);
    if (type == nullptr) return nullptr;
    Context context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), type->algorithm(), nullptr) != 1) context.reset();
    return context;
}

std::vector<std::uint8_t> Finish(const Context& context) {
    if (!context) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
    return std::vector<std::uint8_t>(digest, digest + length);
}

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

std::optional<std::int64_t> HashCodeByName(std::string_view name) {
    if (name == "none") return hash_code::kNone;
    for (const HashType& type : kTypes) {
        if (name == type.name) return type.code;
    }
    return std::nullopt;
}

const char* HashName(std::int64_t code) {
    const HashType* type = TypeOf(code);
    return type != nullptr ? type->name : "none";
}

std::size_t DigestBytes(std::int64_t code) {
    const HashType* type = TypeOf(code);
    return type != nullptr ? static_cast<std::size_t>(EVP_MD_get_size(type->algorithm())) : 0;
}

std::optional<ItemDigests> ComputeDigests(const DataReader& read, std::int64_t primary, std::int64_t secondary) {
    Context first = Start(primary);
    Context second = Start(secondary);
    std::vector<std::uint8_t> buffer(kChunk);
    std::int64_t offset = 0;
    for (;;) {
        // A short read is fine: the offset advances by what was delivered, and only a count of 0
        // ends the loop.
        std::optional<std::size_t> got = read(offset, buffer.data(), buffer.size());
        if (!got) return std::nullopt;
        if (*got == 0) break;
        if (first) EVP_DigestUpdate(first.get(), buffer.data(), *got);
        if (second) EVP_DigestUpdate(second.get(), buffer.data(), *got);
        offset += static_cast<std::int64_t>(*got);
    }
    return ItemDigests{Finish(first), Finish(second)};
}

std::string HexText(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        // High four bits first, so 0xA5 gives "a5".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string Sha256Text(std::string_view bytes) {
    const DataReader read = [bytes](std::int64_t offset, std::uint8_t* buffer, std::size_t size) {
        const std::size_t from = static_cast<std::size_t>(offset);
        // The test comes before the subtraction, which would wrap for an offset past the end. For
        // 3 bytes the first call delivers 3, the second, at offset 3, delivers 0 and ends the
        // loop.
        const std::size_t taken = from >= bytes.size() ? 0 : std::min(size, bytes.size() - from);
        std::copy_n(bytes.data() + from, taken, buffer);
        return std::optional<std::size_t>(taken);
    };
    const std::optional<ItemDigests> digests = ComputeDigests(read, hash_code::kSha256, hash_code::kNone);
    return digests ? HexText(digests->primary) : std::string();
}

}  // namespace xthost
