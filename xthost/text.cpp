/*
 * Converts text between UTF-8 and UTF-16 through the platform layer, measures and copies UTF-16
 * within given limits, and formats counts for reading.
 */
#include "xthost/text.h"

#include <algorithm>

#include "platform/utf.h"

namespace xthost {

std::u16string ToUtf16(std::string_view utf8) { return platform::DecodeUtf8(utf8); }

std::string ToUtf8(std::u16string_view utf16) { return platform::EncodeUtf8(utf16); }

std::size_t BoundedLength(const char16_t* text, std::size_t limit) {
    if (text == nullptr) return 0;
    std::size_t length = 0;
    while (length < limit && text[length] != 0) ++length;
    return length;
}

void CopyToBuffer(std::u16string_view text, char16_t* buffer, std::size_t units) {
    if (buffer == nullptr || units == 0) return;
    std::size_t count = std::min(text.size(), units - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = 0;
}

std::string GroupedNumber(std::int64_t number) {
    std::string digits = std::to_string(number);
    std::size_t first = number < 0 ? 1 : 0;  // after the sign
    // Works from the right, so an insertion does not shift the positions still to visit: -1234567
    // becomes -1234,567, then -1,234,567. The bound keeps a comma from following the sign.
    for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

}  // namespace xthost
