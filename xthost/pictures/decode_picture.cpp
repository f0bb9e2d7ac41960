// Chooses the decoder by the file's signature, never by its name.
#include <algorithm>
#include <array>
#include <string_view>

#include "xthost/pictures/picture.h"

namespace xthost {

namespace {

// The size test comes first, so a file shorter than the signature is no match and is not read past
// its end. The cast matters where char is signed: \xFF would otherwise compare as -1 and not equal
// 255.
bool StartsWith(PictureBytes bytes, std::string_view signature, std::size_t at = 0) {
    return bytes.size() >= at + signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

}  // namespace

// Each side is bounded before multiplying, so the product is at most 10^16 and cannot wrap around
// in 64 bits.
bool AcceptableSize(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kLargestPicture && height <= kLargestPicture &&
           width * height <= kLargestPicture;
}

RgbPicture BlankPicture(std::uint32_t width, std::uint32_t height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(std::size_t{width} * height * 3, 0);
    return picture;
}

std::optional<RgbPicture> DecodePicture(PictureBytes bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xFF\xD8\xFF"sv)) return DecodeJpeg(bytes);
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"sv)) return DecodePng(bytes);
    if (StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv)) return DecodeGif(bytes);
    if (StartsWith(bytes, "BM"sv)) return DecodeBmp(bytes);
    // The sv suffix keeps the zero byte in the signature; a plain literal would end at it.
    if (StartsWith(bytes, "II*\0"sv) || StartsWith(bytes, "MM\0*"sv)) return DecodeTiff(bytes);
    // RIFF holds other formats too, so the type at byte 8 decides.
    if (StartsWith(bytes, "RIFF"sv) && StartsWith(bytes, "WEBP"sv, 8)) return DecodeWebp(bytes);
    return std::nullopt;
}

}  // namespace xthost
