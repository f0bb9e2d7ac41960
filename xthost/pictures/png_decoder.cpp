// PNG through libpng's simplified reader, alpha composed onto white.
#include <png.h>

#include "xthost/pictures/picture.h"

namespace xthost {

std::optional<RgbPicture> DecodePng(PictureBytes bytes) {
    // libpng requires the structure to be zeroed, apart from the version, before reading begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return std::nullopt;
    if (!AcceptableSize(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header is read, which fills in the file's own format, and before the finishing
    // call, which converts to this one.
    image.format = PNG_FORMAT_RGB;
    RgbPicture picture = BlankPicture(image.width, image.height);
    const png_color white{255, 255, 255};
    // A row stride of 0 means lines without padding, as RgbPicture holds them.
    if (png_image_finish_read(&image, &white, picture.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

}  // namespace xthost
