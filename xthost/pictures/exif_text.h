// The EXIF data of a JPEG picture as plain text, one "Tag: value" per line,
// as a host shows metadata: read with libexif.
#pragma once

#include <optional>
#include <string>

#include "xthost/pictures/picture.h"

namespace xthost {

// Nothing when the bytes hold no EXIF data that libexif can read.
std::optional<std::string> ExifText(PictureBytes bytes);

}  // namespace xthost
