/*
 * Converts text between UTF-8 and UTF-16, and UTF-16 units to and from little-endian bytes. Both
 * text converters make one pass, turning each sequence into a code point and that into the other
 * form; malformed input is replaced, not refused, and reported only through the optional flag. The
 * byte conversions check nothing, so unpaired surrogates pass through them unchanged. No state is
 * kept between calls.
 */
#include "platform/utf.h"

namespace platform {
namespace {

constexpr char16_t replacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The range the second byte of a sequence must lie in, which rules out
// overlong forms, encoded surrogates and values above U+10FFFF at the
// earliest byte (so that a bad sequence is replaced as one maximal part).
struct SecondByteRange {
    unsigned char low;
    unsigned char high;
};

// The limits follow from the code points: E0 A0 starts at U+0800, ED 9F ends at U+D7FF, F0 90
// starts at U+10000 and F4 8F ends at U+10FFFF.
SecondByteRange SecondByteRangeFor(unsigned char lead) {
    switch (lead) {
        case 0xE0: return {0xA0, 0xBF};
        case 0xED: return {0x80, 0x9F};
        case 0xF0: return {0x90, 0xBF};
        case 0xF4: return {0x80, 0x8F};
        default: return {0x80, 0xBF};
    }
}

void AppendCodePoint(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give
    // DE00. The code point must not exceed U+10FFFF, which DecodeUtf8's lead and second-byte
    // checks ensure.
    const char32_t v = codePoint - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes, bool* invalid) {
    std::u16string out;
    // Enough for any input, as no sequence yields more units than it has bytes.
    out.reserve(bytes.size());
    bool replaced = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Stays 0 for a byte that cannot start a sequence: 80 to C1 and F5 to FF. Such a byte is
        // replaced on its own.
        std::size_t length = 0;
        char32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        }
        // Consume as many bytes as still fit a well-formed sequence; a
        // sequence that breaks off is replaced by one U+FFFD.
        std::size_t taken = 1;
        while (length != 0 && taken < length && i + taken < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            if (taken == 1) {
                const SecondByteRange range = SecondByteRangeFor(lead);
                // The byte that breaks a sequence is not consumed but read again as a lead. E2 82
                // 41 gives one U+FFFD and then "A"; ED A0 80 gives three U+FFFD, since A0 is
                // already out of range after ED.
                if (next < range.low || next > range.high) break;
            } else if (!IsContinuation(next)) {
                break;
            }
            // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++taken;
        }
        if (length != 0 && taken == length) {
            AppendCodePoint(out, codePoint);
        } else {
            out.push_back(replacementCharacter);
            replaced = true;
        }
        i += taken;
    }
    if (invalid != nullptr) *invalid = replaced;
    return out;
}

std::string EncodeUtf8(std::u16string_view units, bool* invalid) {
    std::string out;
    out.reserve(units.size());
    bool replaced = false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t codePoint = units[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as unpaired.
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            codePoint = 0x10000 + ((static_cast<char32_t>(units[i]) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // Skips the low surrogate, which would otherwise be met alone and replaced.
            ++i;
        } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
            codePoint = replacementCharacter;
            replaced = true;
        }
        if (codePoint < 0x80) {
            out.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
            out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
            out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
            out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
    }
    if (invalid != nullptr) *invalid = replaced;
    return out;
}

std::u16string UnitsFromLittleEndian(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The casts to unsigned char matter where char is signed: a low byte of 80 or above would
        // otherwise extend its sign over the high byte. Bytes 3D D8 give D83D.
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return units;
}

std::string LittleEndianFromUnits(std::u16string_view units) {
    std::string bytes(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return bytes;
}

// Counts units, so a surrogate pair is 2, and leaves out the NUL. The text must not be null.
std::size_t Utf16Length(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

}  // namespace platform
