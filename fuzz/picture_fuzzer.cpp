// The reference host's pictures (XWF_GetRasterImage) and their EXIF data
// (XWF_GetMetadataEx): any bytes are decoded by their signature, or
// refused, and what comes out is scaled and laid out.
//
// Input: the file's bytes. Checked on every input: a picture's pixels are
// exactly width x height x 3 bytes within the size bound, and every layout
// has the size its flags give.
#include <cstddef>
#include <cstdint>

#include "fuzz/require.h"
#include "xthost/pictures/exif_text.h"
#include "xthost/pictures/picture.h"
#include "xthost/pictures/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The EXIF text of XWF_GetMetadataEx, from the same hostile bytes.
    const std::optional<std::string> exif = xthost::ExifText({data, size});
    Require(!exif || !exif->empty(), "EXIF text is nothing or something");
    const std::optional<xthost::RgbPicture> picture = xthost::DecodePicture({data, size});
    if (!picture) return 0;
    Require(xthost::AcceptableSize(picture->width, picture->height), "a decoded picture is within the bound");
    Require(picture->pixels.size() == std::size_t{picture->width} * picture->height * 3,
            "a picture has three bytes per pixel");
    // Small maxima keep each run fast; the layout of every flag is checked.
    const xthost::RgbPicture scaled = xthost::ScaledToFit(*picture, 16, 16);
    Require(scaled.width <= 16 && scaled.height <= 16 && scaled.width > 0 && scaled.height > 0,
            "a scaled picture fits its maxima");
    const std::uint32_t flags = size > 0 ? data[size - 1] & xthost::kRasterFlags : 0;
    const std::size_t line = (flags & xthost::kRasterPaddedLines) != 0 ? (scaled.width * 3 + 3) / 4 * 4 : scaled.width * 3;
    const std::size_t header = (flags & xthost::kRasterBitmapHeader) != 0 ? xthost::kRasterHeaderSize : 0;
    Require(xthost::LaidOut(scaled, flags).size() == header + line * scaled.height, "a layout has its size");
    return 0;
}
