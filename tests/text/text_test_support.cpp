#include "tests/text/text_test_support.h"

#include <algorithm>

#include "platform/stand_in_host.h"

namespace text_test {

std::string Bytes(const VellCPString& text) { return std::string(text.Text(), text.ByteLength()); }

std::u16string Units(const VellCPString& text) {
    std::u16string units(text.ByteLength() / 2, u'\0');
    std::copy_n(text.Text(), units.size() * 2, reinterpret_cast<char*>(units.data()));
    return units;
}

std::string Terminator(const VellCPString& text) {
    return std::string(text.Text() + text.ByteLength(), text.CharWidth());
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

HeapFailure::HeapFailure(long long successes) { StandIn_FailHeapAllocationsAfter(successes); }

HeapFailure::~HeapFailure() { StandIn_FailHeapAllocationsAfter(-1); }

}  // namespace text_test
