// WebP through libwebp.
#include <webp/decode.h>

#include <cstring>

#include "xthost/pictures/picture.h"

namespace xthost {

std::optional<RgbPicture> DecodeWebp(PictureBytes bytes) {
    int width = 0, height = 0;
    // Reads the dimensions from the header alone, so that an unacceptable size is turned down
    // before the pixels are allocated.
    if (WebPGetInfo(bytes.data(), bytes.size(), &width, &height) == 0) return std::nullopt;
    if (!AcceptableSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) return std::nullopt;
    RgbPicture picture = BlankPicture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    // Lines follow each other without padding: a width of 101 gives 303 bytes a line, not 304.
    const int stride = width * 3;
    if (WebPDecodeRGBInto(bytes.data(), bytes.size(), picture.pixels.data(), picture.pixels.size(), stride) == nullptr)
        return std::nullopt;
    return picture;
}

}  // namespace xthost
