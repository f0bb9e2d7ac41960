/*
 * Converts between UTF-8 and UTF-16 in one forward pass each way, allocating nothing and keeping
 * nothing between calls. Decode takes the length from the lead byte, joins the payload bits
 * through CodePointAt and stores one unit or a surrogate pair. Encode joins a pair back into one
 * code point and spreads it over one to four bytes. Neither checks the room in the output, so the
 * caller must size it for the worst case.
 */
#include "text/utf8_codec.h"

#include "text/code_unit.h"

namespace utf8 {
namespace {

std::uint32_t Continuation(unsigned char byte) noexcept { return byte & 0x3Fu; }

// All `length` bytes must be readable. E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
std::uint32_t CodePointAt(const unsigned char* sequence, std::uint64_t length) noexcept {
    switch (length) {
    case 1:
        return sequence[0];
    case 2:
        return (sequence[0] & 0x1Fu) << 6 | Continuation(sequence[1]);
    case 3:
        return (sequence[0] & 0x0Fu) << 12 | Continuation(sequence[1]) << 6 | Continuation(sequence[2]);
    default:
        return (sequence[0] & 0x07u) << 18 | Continuation(sequence[1]) << 12 | Continuation(sequence[2]) << 6 |
               Continuation(sequence[3]);
    }
}

}  // namespace

std::uint64_t Decode(const unsigned char* bytes, std::uint64_t count, unsigned char* units) noexcept {
    std::uint64_t read = 0;
    std::uint64_t written = 0;
    auto put = [&](std::uint32_t unit) { code_unit::Store16(units + 2 * written++, static_cast<char16_t>(unit)); };
    while (read < count) {
        const std::uint64_t length = SequenceLength(bytes[read]);
        std::uint32_t codePoint;
        // Compared with what is left, so CodePointAt cannot read past the end.
        if (length > count - read) {
            codePoint = bytes[read];
            read = count;
        } else {
            codePoint = CodePointAt(bytes + read, length);
            read += length;
        }
        if (codePoint <= 0xFFFF) {
            put(codePoint);
        } else {
            // 0x1F600 leaves 0xF600: the upper ten bits give D83D, the lower ten DE00.
            const std::uint32_t offset = codePoint - 0x10000;
            put(0xD800 + (offset >> 10));
            put(0xDC00 + (offset & 0x3FF));
        }
    }
    return written;
}

std::uint64_t Encode(const unsigned char* units, std::uint64_t count, unsigned char* bytes) noexcept {
    std::uint64_t read = 0;
    std::uint64_t written = 0;
    auto put = [&](std::uint32_t byte) { bytes[written++] = static_cast<unsigned char>(byte); };
    while (read < count) {
        const char16_t first = code_unit::Load16(units + 2 * read);
        std::uint32_t codePoint = first;
        ++read;
        if (code_unit::IsHighSurrogate(first) && read < count) {
            const char16_t second = code_unit::Load16(units + 2 * read);
            // A second unit that is no low surrogate stays unread and is encoded on its own in the
            // next round.
            if (code_unit::IsLowSurrogate(second)) {
                codePoint = 0x10000 + ((first - 0xD800u) << 10) + (second - 0xDC00u);
                ++read;
            }
        }
        if (codePoint < 0x80) {
            put(codePoint);
        } else if (codePoint < 0x800) {
            // U+00E9 becomes C3 A9.
            put(0xC0 | codePoint >> 6);
            put(0x80 | (codePoint & 0x3F));
        } else if (codePoint <= 0xFFFF) {
            put(0xE0 | codePoint >> 12);
            put(0x80 | (codePoint >> 6 & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        } else {
            put(0xF0 | codePoint >> 18);
            put(0x80 | (codePoint >> 12 & 0x3F));
            put(0x80 | (codePoint >> 6 & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        }
    }
    return written;
}

}  // namespace utf8
