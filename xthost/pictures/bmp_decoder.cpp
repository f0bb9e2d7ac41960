// Windows bitmaps of our own reading: uncompressed 1, 4, 8, 24 and 32 bits
// per pixel, with the core (12-byte) or any later info header, bottom-up or
// top-down. Compressed variants are not decoded. Every read is checked
// against the file's size.
#include <cstring>

#include "xthost/pictures/picture.h"

namespace xthost {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;

// Does no bounds check: the caller must know that at + 3 is inside the bytes. The top byte is
// widened to unsigned first, because shifting it as an int could reach the sign bit.
std::uint32_t Little32(PictureBytes bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}
std::uint16_t Little16(PictureBytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool topDown = false;
    std::uint16_t bitsPerPixel = 0;
    std::size_t paletteAt = 0;
    std::size_t paletteEntrySize = 4;
    std::uint32_t paletteCount = 0;
};

// Validates the headers and palette, so that DecodeBmp only has to check the pixel data itself. A
// returned layout has nonzero dimensions, a supported depth and, up to 8 bits, a palette that lies
// wholly within the bytes.
std::optional<Layout> ReadLayout(PictureBytes bytes) {
    if (bytes.size() < kFileHeaderSize + 4) return std::nullopt;
    const std::uint32_t headerSize = Little32(bytes, kFileHeaderSize);
    if (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize) return std::nullopt;
    // Covers the fixed offsets read below: the core fields end at byte 26 and the info fields at
    // byte 50, both within their smallest header.
    if (bytes.size() < kFileHeaderSize + headerSize) return std::nullopt;
    Layout layout;
    // 64 bits wide so that the lowest 32-bit height, -2147483648, can be negated without overflow.
    std::int64_t width = 0, height = 0;
    std::uint32_t compression = kUncompressed, colours = 0;
    if (headerSize == kCoreHeaderSize) {
        width = Little16(bytes, kFileHeaderSize + 4);
        height = Little16(bytes, kFileHeaderSize + 6);
        layout.bitsPerPixel = Little16(bytes, kFileHeaderSize + 10);
        layout.paletteEntrySize = 3;
    } else {
        width = static_cast<std::int32_t>(Little32(bytes, kFileHeaderSize + 4));
        height = static_cast<std::int32_t>(Little32(bytes, kFileHeaderSize + 8));
        layout.bitsPerPixel = Little16(bytes, kFileHeaderSize + 14);
        compression = Little32(bytes, kFileHeaderSize + 16);
        colours = Little32(bytes, kFileHeaderSize + 32);
    }
    // 32 bits per pixel may name bit fields; only the usual order is read.
    if (compression != kUncompressed && !(compression == kBitFields && layout.bitsPerPixel == 32)) return std::nullopt;
    const std::uint16_t bits = layout.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    layout.topDown = height < 0;
    if (height < 0) height = -height;
    // A negative width becomes 0, which AcceptableSize refuses.
    if (!AcceptableSize(static_cast<std::uint64_t>(width < 0 ? 0 : width), static_cast<std::uint64_t>(height)))
        return std::nullopt;
    layout.width = static_cast<std::uint32_t>(width);
    layout.height = static_cast<std::uint32_t>(height);
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        // A count of 0 means the full palette, and larger counts are cut to it. At 4 bits, 0 and
        // 300 both give 16, while 10 stays 10.
        layout.paletteCount = colours == 0 || colours > most ? most : colours;
        layout.paletteAt = kFileHeaderSize + headerSize;
        if (layout.paletteAt + std::size_t{layout.paletteCount} * layout.paletteEntrySize > bytes.size())
            return std::nullopt;
    }
    return layout;
}

}  // namespace

std::optional<RgbPicture> DecodeBmp(PictureBytes bytes) {
    const std::optional<Layout> layout = ReadLayout(bytes);
    if (!layout) return std::nullopt;
    const std::uint32_t pixelsAt = Little32(bytes, 10);
    // Lines are padded to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes.
    const std::uint64_t lineBytes = ((std::uint64_t{layout->width} * layout->bitsPerPixel + 31) / 32) * 4;
    // The offset is compared first, as the subtraction would wrap around if it lay past the end.
    // The product cannot overflow, since AcceptableSize has bounded the dimensions.
    if (pixelsAt > bytes.size() || lineBytes * layout->height > bytes.size() - pixelsAt) return std::nullopt;
    RgbPicture picture = BlankPicture(layout->width, layout->height);
    for (std::uint32_t line = 0; line < layout->height; ++line) {
        const std::uint32_t y = layout->topDown ? line : layout->height - 1 - line;
        const std::uint8_t* in = bytes.data() + pixelsAt + line * lineBytes;
        std::uint8_t* out = picture.pixels.data() + std::size_t{y} * layout->width * 3;
        for (std::uint32_t x = 0; x < layout->width; ++x, out += 3) {
            const std::uint16_t bits = layout->bitsPerPixel;
            if (bits >= 24) {
                // Pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is
                // ignored.
                const std::uint8_t* pixel = in + std::size_t{x} * (bits / 8);
                out[0] = pixel[2];
                out[1] = pixel[1];
                out[2] = pixel[0];
                continue;
            }
            const std::size_t bit = std::size_t{x} * bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and
            // takes in[1] >> 4, and x = 3 starts at bit 12 and takes the low half of the same
            // byte. At 8 bits the shift is 0.
            const unsigned index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            if (index >= layout->paletteCount) continue;  // no such colour: left black
            const std::uint8_t* entry = bytes.data() + layout->paletteAt + index * layout->paletteEntrySize;
            out[0] = entry[2];
            out[1] = entry[1];
            out[2] = entry[0];
        }
    }
    return picture;
}

}  // namespace xthost
