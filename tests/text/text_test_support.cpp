#include "tests/text/text_test_support.h"

#include <algorithm>

#ifndef _WIN32
#include "platform/stand_in_host.h"
#endif

namespace text_test {

std::string Bytes(const VellCPString& text) { return std::string(text.Text(), text.ByteLength()); }

std::u16string Units(const VellCPString& text) {
    // Halving the length drops an odd last byte.
    std::u16string units(text.ByteLength() / 2, u'\0');
    std::copy_n(text.Text(), units.size() * 2, reinterpret_cast<char*>(units.data()));
    return units;
}

std::string Terminator(const VellCPString& text) {
    return std::string(text.Text() + text.ByteLength(), text.CharWidth());
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char byte : bytes) {
        // A plain char may be negative from 0x80 up, which would index before the table. As
        // unsigned, C3 gives 12 and 3, hence "C3".
        hex += kDigits[static_cast<unsigned char>(byte) >> 4];
        hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
    }
    return hex;
}

std::string Hex(std::u16string_view units) {
    std::string hex;
    for (const char16_t unit : units) {
        if (!hex.empty()) hex += '_';
        hex += Hex(std::string{static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)});
    }
    return hex;
}

VellCPString Text(const std::string& bytes, std::uint16_t codePage) {
    VellCPString text;
    text.Assign(bytes.data(), bytes.size(), codePage);
    return text;
}

VellCPString Utf16(const std::u16string& units) {
    VellCPString text;
    text.Assign(units.data(), units.size() * 2, codepage::kUtf16);
    return text;
}

#ifndef _WIN32
HeapFailure::HeapFailure(long long successes) { StandIn_FailHeapAllocationsAfter(successes); }

// -1 ends the failing.
HeapFailure::~HeapFailure() { StandIn_FailHeapAllocationsAfter(-1); }
#endif

}  // namespace text_test
