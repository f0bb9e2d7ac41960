/*
 * Prepares a decoded picture for its consumer in two independent steps. ScaledToFit shrinks it to
 * given maxima by averaging areas, and LaidOut copies it into a byte buffer whose padding, line
 * order, pixel order and optional bitmap header are chosen by flags. Neither changes the picture
 * passed in.
 */
#include "xthost/pictures/raster.h"

#include <algorithm>
#include <cstring>

namespace xthost {

namespace {

// Dimensions that fit the maxima with the proportions kept, at least 1.
void FittedSize(std::uint32_t width, std::uint32_t height, std::uint32_t maxWidth, std::uint32_t maxHeight,
                std::uint32_t& fittedWidth, std::uint32_t& fittedHeight) {
    // A maximum of 0 sets no limit. The height step works on the result of the width step: 4000 x
    // 3000 into 800 x 500 first becomes 800 x 600, then 667 x 500. 64 bits keep the products from
    // overflowing.
    std::uint64_t w = width, h = height;
    if (maxWidth != 0 && w > maxWidth) {
        h = std::max<std::uint64_t>(1, (h * maxWidth + w / 2) / w);
        w = maxWidth;
    }
    if (maxHeight != 0 && h > maxHeight) {
        w = std::max<std::uint64_t>(1, (w * maxHeight + h / 2) / h);
        h = maxHeight;
    }
    fittedWidth = static_cast<std::uint32_t>(w);
    fittedHeight = static_cast<std::uint32_t>(h);
}

// Writes the lowest byte first, so 300 in 4 bytes is 44, 1, 0, 0. The caller must have sized the
// buffer.
void PutLittle(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

RgbPicture ScaledToFit(const RgbPicture& picture, std::uint32_t maxWidth, std::uint32_t maxHeight) {
    std::uint32_t width = 0, height = 0;
    FittedSize(picture.width, picture.height, maxWidth, maxHeight, width, height);
    if (width == picture.width && height == picture.height) return picture;
    RgbPicture scaled = BlankPicture(width, height);
    // Each new pixel is the average of the source pixels its area covers.
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint64_t top = std::uint64_t{y} * picture.height / height;
        const std::uint64_t bottom = std::max(top + 1, std::uint64_t{y + 1} * picture.height / height);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint64_t left = std::uint64_t{x} * picture.width / width;
            const std::uint64_t right = std::max(left + 1, std::uint64_t{x + 1} * picture.width / width);
            std::uint64_t sums[3] = {0, 0, 0};
            for (std::uint64_t sy = top; sy < bottom; ++sy) {
                const std::uint8_t* in = picture.pixels.data() + (sy * picture.width + left) * 3;
                for (std::uint64_t sx = left; sx < right; ++sx, in += 3)
                    for (int c = 0; c < 3; ++c) sums[c] += in[c];
            }
            const std::uint64_t count = (bottom - top) * (right - left);
            std::uint8_t* out = scaled.pixels.data() + (std::size_t{y} * width + x) * 3;
            // Adding half the count rounds to the nearest value instead of down.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sums[c] + count / 2) / count);
        }
    }
    return scaled;
}

std::vector<std::uint8_t> LaidOut(const RgbPicture& picture, std::uint32_t flags) {
    const std::size_t tight = std::size_t{picture.width} * 3;
    // Rounds up to a multiple of 4: 5 pixels take 15 bytes, padded to 16. The buffer starts
    // zeroed, so padding and unset header fields are 0.
    const std::size_t line = (flags & kRasterPaddedLines) != 0 ? (tight + 3) & ~std::size_t{3} : tight;
    const std::size_t header = (flags & kRasterBitmapHeader) != 0 ? kRasterHeaderSize : 0;
    const std::size_t pixelBytes = line * picture.height;
    std::vector<std::uint8_t> out(header + pixelBytes, 0);
    if (header != 0) {
        out[0] = 'B';
        out[1] = 'M';
        PutLittle(out, 2, out.size(), 4);
        PutLittle(out, 10, header, 4);
        PutLittle(out, 14, 40, 4);
        PutLittle(out, 18, picture.width, 4);
        // Only the sign in the header changes here, stored as the low 4 bytes in two's complement.
        // The actual line order depends on kRasterBottomUp alone, so callers must combine the two
        // flags to match.
        const std::int64_t height = (flags & kRasterNegativeHeight) != 0 ? -std::int64_t{picture.height} : picture.height;
        PutLittle(out, 22, static_cast<std::uint64_t>(height), 4);
        PutLittle(out, 26, 1, 2);   // planes
        PutLittle(out, 28, 24, 2);  // bits per pixel
        PutLittle(out, 34, pixelBytes, 4);
    }
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint32_t target = (flags & kRasterBottomUp) != 0 ? picture.height - 1 - y : y;
        const std::uint8_t* in = picture.pixels.data() + std::size_t{y} * tight;
        std::uint8_t* to = out.data() + header + std::size_t{target} * line;
        // Reversing mirrors a line pixel by pixel; the three bytes of each pixel keep their order,
        // and any padding stays at the end.
        if ((flags & kRasterReversedLines) == 0) {
            std::memcpy(to, in, tight);
            continue;
        }
        for (std::uint32_t x = 0; x < picture.width; ++x)
            std::memcpy(to + std::size_t{picture.width - 1 - x} * 3, in + std::size_t{x} * 3, 3);
    }
    return out;
}

}  // namespace xthost
