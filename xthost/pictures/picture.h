// A decoded picture: 24-bit RGB pixels, lines top-down without padding,
// and the decoders that make one from a file's bytes. Hostile files reach
// them: every decoder checks sizes against the bytes it has and refuses a
// picture larger than kLargestPicture pixels before allocating it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace xthost {

struct RgbPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3 bytes
};

// 100 million pixels: 300 MB of RGB, more than any photograph of evidence.
inline constexpr std::uint64_t kLargestPicture = 100'000'000;

using PictureBytes = std::span<const std::uint8_t>;

// The picture, by its signature, or nothing for an unknown type, an
// unsupported variant, a damaged file or one too large.
std::optional<RgbPicture> DecodePicture(PictureBytes bytes);

// Whether the dimensions are those of a picture that may be decoded.
bool AcceptableSize(std::uint64_t width, std::uint64_t height);
// An RGB picture of the given dimensions, its pixels zeroed.
RgbPicture BlankPicture(std::uint32_t width, std::uint32_t height);

std::optional<RgbPicture> DecodeJpeg(PictureBytes bytes);
std::optional<RgbPicture> DecodePng(PictureBytes bytes);
std::optional<RgbPicture> DecodeGif(PictureBytes bytes);
std::optional<RgbPicture> DecodeBmp(PictureBytes bytes);
std::optional<RgbPicture> DecodeTiff(PictureBytes bytes);
std::optional<RgbPicture> DecodeWebp(PictureBytes bytes);

}  // namespace xthost
