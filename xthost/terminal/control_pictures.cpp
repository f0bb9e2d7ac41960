/*
 * Swaps control characters for their pictures one unit at a time, by one rule for both encodings.
 */
#include "xthost/terminal/control_pictures.h"

#include "xthost/text.h"

namespace xthost {
namespace {

// Zero for a unit that is shown as it is.
char16_t PictureOf(char16_t unit) {
    // For example, 0x1B gives U+241B.
    if (unit < 0x20 && unit != u'\t') return static_cast<char16_t>(0x2400 + unit);
    return unit == 0x7F ? char16_t{0x2421} : char16_t{0};
}

}  // namespace

std::u16string WithControlPictures(std::u16string_view text) {
    std::u16string shown(text);
    for (char16_t& unit : shown) {
        if (char16_t picture = PictureOf(unit)) unit = picture;
    }
    return shown;
}

std::string WithControlPictures(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (char byte : utf8) {
        // Bytes from 0x80 up get no picture, so multi-byte sequences pass unchanged, while a
        // replaced byte grows to three.
        const char16_t picture = PictureOf(static_cast<unsigned char>(byte));
        if (picture != 0) shown += ToUtf8(std::u16string_view(&picture, 1));
        else shown += byte;
    }
    return shown;
}

}  // namespace xthost
