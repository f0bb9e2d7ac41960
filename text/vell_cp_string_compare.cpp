// Character sizes and counts, and the comparisons built on them.
#include <utility>

#include "text/code_unit.h"
#include "text/utf8_codec.h"
#include "text/vell_cp_string.h"

namespace {

bool IsUtf16(std::uint16_t codePage) noexcept {
    return codePage == codepage::kUtf16 || codePage == codepage::kUtf16BigEndian;
}

// The whole unit must be zero: U+0100 in UTF-16 has a zero byte but does not end the text.
bool AtTerminator(const unsigned char* at, std::uint16_t codePage) noexcept {
    if (IsUtf16(codePage)) return code_unit::Load16(at) == 0;
    if (codePage == codepage::kUtf32) return at[0] == 0 && at[1] == 0 && at[2] == 0 && at[3] == 0;
    return at[0] == 0;
}

// Compares unit by unit up to the first zero unit of either text; equal when
// they agree up to and including it.
bool SameUnits(const char* left, const char* right, bool sixteenBit) noexcept {
    // Both texts must end in a zero unit, the only thing that stops the loop. Texts that differ in
    // length part at the shorter one's terminator.
    if (left == right) return true;
    for (std::uint64_t at = 0;; at += sixteenBit ? 2 : 1) {
        const char16_t a = sixteenBit ? code_unit::Load16(left + at) : static_cast<unsigned char>(left[at]);
        const char16_t b = sixteenBit ? code_unit::Load16(right + at) : static_cast<unsigned char>(right[at]);
        if (a != b) return false;
        if (a == 0) return true;
    }
}

constexpr char kNoText[4] = {};
const char* BytesOf(const char* text) noexcept { return text != nullptr ? text : kNoText; }

}  // namespace

// Returns 0 when no complete character is left, which callers take as the signal to stop.
std::uint64_t VellCPString::CharSize(const void* character, std::uint16_t codePage, std::uint64_t bytesLeft) {
    if (character == nullptr || bytesLeft == 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(character);
    const unsigned char first = bytes[0];
    std::uint64_t size = 1;
    switch (codePage) {
    case 932:
        // In 932 the bytes 0xA0 to 0xDF stand alone: 0xB1 is one character, while 0x82 starts a
        // pair.
        size = first <= 0x80 || (first >= 0xA0 && first <= 0xDF) ? 1 : 2;
        break;
    case 936:
    case 949:
    case 950:
        size = first <= 0x80 ? 1 : 2;
        break;
    case codepage::kUtf16:
    case codepage::kUtf16BigEndian:
        if (bytesLeft < 2) return 0;
        if (!code_unit::IsHighSurrogate(code_unit::Load16(bytes))) return 2;
        if (bytesLeft < 4) return 0;
        return code_unit::IsLowSurrogate(code_unit::Load16(bytes + 2)) ? 4 : 0;
    case codepage::kUtf8:
        size = utf8::SequenceLength(first);
        break;
    default:
        break;
    }
    // Lead byte E2 asks for three bytes; with two left the result is 0.
    return size > bytesLeft ? 0 : size;
}

std::uint64_t VellCPString::CharCount() const {
    if (text_ == nullptr) return 0;
    const auto* at = reinterpret_cast<const unsigned char*>(text_);
    std::uint64_t left = byteLength_;
    std::uint64_t count = 0;
    // Counting ends at the first zero unit, even if byteLength_ reaches further, or at an
    // incomplete character, which is not counted.
    while (!AtTerminator(at, codePage_) && left != 0) {
        const std::uint64_t size = CharSize(at, codePage_, left);
        if (size == 0) break;
        ++count;
        at += size;
        left -= size;
    }
    return count;
}

bool VellCPString::Equals(const VellCPString& other) const {
    // Counts are comparable across code pages: U+1F600 is one character both as four UTF-8 bytes
    // and as a surrogate pair. A mismatch spares the conversions.
    if (CharCount() != other.CharCount()) return false;
    if (codePage_ == other.codePage_) return SameUnits(BytesOf(text_), BytesOf(other.text_), IsUtf16(codePage_));
    VellCPString left(*this);
    VellCPString right(other);
    left.ConvertTo(codepage::kUtf16);
    right.ConvertTo(codepage::kUtf16);
    return SameUnits(BytesOf(left.text_), BytesOf(right.text_), true);
}

bool VellCPString::EndsWith(const VellCPString& suffix) const {
    if (suffix.byteLength_ == 0) return true;
    VellCPString converted(suffix);
    // Only in this text's own code page do the byte lengths compare.
    converted.ConvertTo(codePage_);
    if (converted.byteLength_ > byteLength_) return false;
    // The tail runs up to this text's terminator, which the constructor needs to find its end. For
    // "report.txt" and ".txt" it starts at byte 10 - 4 = 6.
    const VellCPString tail(text_ + (byteLength_ - converted.byteLength_), codePage_);
    return tail.Equals(converted);
}
