// The text library's own UTF-8 codec, between UTF-8 bytes and UTF-16 units.
// Neither direction validates: every byte sequence decodes to some units and
// every unit, a lone surrogate included, encodes to some bytes.
#pragma once

#include <cstdint>

namespace utf8 {

// Bytes of the sequence that a lead byte starts: 1 below 0x80, 2 for
// 110xxxxx, 3 for 1110xxxx, 4 for any other byte (continuation bytes too).
constexpr std::uint64_t SequenceLength(unsigned char lead) noexcept {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

// Decodes `count` bytes into little-endian UTF-16 units written at `units`,
// which has room for `count` units; returns the number of units. A sequence
// cut off by the end gives its lead byte's value and ends the decoding.
std::uint64_t Decode(const unsigned char* bytes, std::uint64_t count, unsigned char* units) noexcept;

// Encodes `count` little-endian UTF-16 units read at `units` into `bytes`,
// which has room for 3 x `count` bytes; returns the number of bytes. A
// surrogate pair is one character of four bytes; any other unit, a lone
// surrogate included, is encoded as the code point of its own value.
std::uint64_t Encode(const unsigned char* units, std::uint64_t count, unsigned char* bytes) noexcept;

}  // namespace utf8
