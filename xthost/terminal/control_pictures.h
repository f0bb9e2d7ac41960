// Control characters (tab aside) shown as their pictures, U+2400 on (a line
// feed as U+240A, DEL as U+2421): a line feed, carriage return or terminal
// sequence inside a text of the evidence or the X-Tension cannot start a line
// that passes for another, nor drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace xthost {

std::u16string WithControlPictures(std::u16string_view text);
// The same for UTF-8 (or any bytes): control characters are single bytes.
std::string WithControlPictures(std::string_view utf8);

}  // namespace xthost
