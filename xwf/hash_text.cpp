/*
 * Converts digest bytes to hexadecimal text and back, and looks up a digest's length by its hash
 * type code. HashBytes reverses HashText. The lookup answers in bits while HashText counts bytes:
 * 160 bits are 20 bytes, hence 40 digits.
 */
#include "xwf/hash_text.h"

#include <array>

namespace xwf {

unsigned HashBitsOfTypeCode(std::uint64_t code) {
    static constexpr std::array<unsigned, 19> kBits = {
        0,    // none
        8,    // 1
        16,   // 2
        32,   // 3
        64,   // 4
        16,   // 5
        32,   // 6
        128,  // 7
        160,  // 8
        256,  // 9
        128,  // 10
        160,  // 11
        128,  // 12
        128,  // 13
        32,   // 14
        192,  // 15
        128,  // 16
        160,  // 17
        192,  // 18
    };
    // The code itself is the index, so the order of the entries matters; 19 and above give 0.
    return code < kBits.size() ? kBits[code] : 0;
}

std::string HashText(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

namespace {

// Returns -1 for a non-digit, as 0 is a valid value.
int DigitValue(char16_t digit) {
    if (digit >= u'0' && digit <= u'9') return digit - u'0';
    if (digit >= u'a' && digit <= u'f') return digit - u'a' + 10;
    if (digit >= u'A' && digit <= u'F') return digit - u'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> HashBytes(std::u16string_view text) {
    // An even length keeps text[i + 1] below in range. Empty text passes and gives an empty
    // vector, not nullopt.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = DigitValue(text[i]);
        const int low = DigitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "4F" gives 4 * 16 + 15 = 79.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

}  // namespace xwf
