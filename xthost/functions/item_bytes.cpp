#include "xthost/functions/item_bytes.h"

#include <algorithm>

namespace xthost {

std::optional<std::vector<std::uint8_t>> ReadItemBytes(const ItemData& item, std::int64_t limit, bool wholeOnly) {
    const std::int64_t size = item.Size();
    if (size <= 0 || (wholeOnly && size > limit)) return std::nullopt;
    const std::int64_t wanted = std::min(size, limit);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(wanted));
    constexpr std::int64_t kPiece = std::int64_t{1} << 24;
    for (std::int64_t done = 0; done < wanted;) {
        const std::uint32_t piece = static_cast<std::uint32_t>(std::min(wanted - done, kPiece));
        // What cannot be read is not handed on as if it were the file's.
        if (item.Read(done, bytes.data() + done, piece) != piece) return std::nullopt;
        done += piece;
    }
    return bytes;
}

}  // namespace xthost
