// The text library's UTF-8 codec and code-page conversions.
//
// Input: a byte choosing the source code page, a byte choosing the target,
// then the text. Checked on every input: no access outside the buffers the
// codec is promised, every text keeps its terminator, and the round trips
// that hold: UTF-16 -> UTF-8 -> UTF-16 for any units (lone surrogates too),
// UTF-8 -> UTF-16 -> UTF-8 for well-formed UTF-8, and code page 437 through
// UTF-16 or UTF-8. (Windows converts no text to or from 1201 and 12000: those
// are for managed code only, and give the empty text.)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz/require.h"
#include "platform/utf.h"
#include "text/utf8_codec.h"
#include "text/vell_cp_string.h"

namespace {

constexpr std::uint16_t kCodePages[] = {codepage::kAscii, codepage::kUtf16, codepage::kUtf16BigEndian,
                                        codepage::kUtf32, codepage::kUtf8, 1252, 850, 10000};

// Shortest-form UTF-8 of scalar values (no surrogates, nothing past U+10FFFF),
// as told by the platform's decoder, which shares no code with the codec.
bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes) {
    bool invalid = false;
    platform::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &invalid);
    return !invalid;
}

void CheckCodec(std::span<const std::uint8_t> bytes) {
    // Exactly the room the codec is promised, so ASan sees any overrun.
    std::vector<std::uint8_t> units(2 * bytes.size());
    const std::uint64_t unitCount = utf8::Decode(bytes.data(), bytes.size(), units.data());
    Require(unitCount <= bytes.size(), "no byte decodes to more than one unit");

    const std::size_t inputUnits = bytes.size() / 2;
    std::vector<std::uint8_t> encoded(3 * inputUnits);
    const std::uint64_t byteCount = utf8::Encode(bytes.data(), inputUnits, encoded.data());
    std::vector<std::uint8_t> decoded(2 * byteCount);
    const std::uint64_t decodedUnits = utf8::Decode(encoded.data(), byteCount, decoded.data());
    Require(decodedUnits == inputUnits && std::equal(decoded.begin(), decoded.begin() + 2 * inputUnits, bytes.begin()),
            "UTF-16 -> UTF-8 -> UTF-16 gives the units back");

    if (IsWellFormedUtf8(bytes)) {
        std::vector<std::uint8_t> again(3 * unitCount);
        const std::uint64_t againCount = utf8::Encode(units.data(), unitCount, again.data());
        Require(againCount == bytes.size() && std::equal(bytes.begin(), bytes.end(), again.begin()),
                "well-formed UTF-8 -> UTF-16 -> UTF-8 gives the bytes back");
    }
}

void CheckTerminated(const VellCPString& text) {
    Require(text.CharWidth() == CharWidthOf(text.CodePage()) && text.ByteLength() % text.CharWidth() == 0,
            "whole units of the code page");
    for (std::uint64_t i = 0; i < text.CharWidth(); ++i)
        Require(text.Text()[text.ByteLength() + i] == '\0', "a zero unit after the text");
}

bool SameText(const VellCPString& a, const VellCPString& b) {
    return a.CodePage() == b.CodePage() &&
           std::string_view(a.Text(), a.ByteLength()) == std::string_view(b.Text(), b.ByteLength());
}

// Whether any text of `from` survives the trip through `to` and back.
bool RoundTripHolds(const VellCPString& text, std::uint16_t from, std::uint16_t to) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.Text()), text.ByteLength());
    if (from == codepage::kUtf16 && to == codepage::kUtf8) return true;  // the library's own codec
    if (from == codepage::kUtf8 && to == codepage::kUtf16) return IsWellFormedUtf8(bytes);
    if (from == codepage::kAscii) return to == codepage::kUtf16 || to == codepage::kUtf8;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint16_t from = kCodePages[data[0] % std::size(kCodePages)];
    const std::uint16_t to = kCodePages[data[1] % std::size(kCodePages)];
    const std::span<const std::uint8_t> bytes(data + 2, size - 2);
    CheckCodec(bytes);

    VellCPString text;
    const std::uint64_t width = CharWidthOf(from);
    text.Assign(bytes.data(), bytes.size() / width * width, from);
    CheckTerminated(text);
    (void)text.CharCount();

    VellCPString converted = text;
    converted.ConvertTo(to);
    CheckTerminated(converted);
    Require(converted.CodePage() == to, "converted to the target");
    VellCPString back = converted;
    back.ConvertTo(from);
    CheckTerminated(back);
    Require(!RoundTripHolds(text, from, to) || SameText(back, text), "the round trip gives the text back");

    // Joining texts of different code pages gives UTF-16.
    const VellCPString joined = text + converted;
    CheckTerminated(joined);
    Require(from == to || text.IsEmpty() || converted.IsEmpty() || joined.CodePage() == codepage::kUtf16,
            "a join of two code pages is UTF-16");
    return 0;
}
