// Number text: every signed 64-bit value renders as its decimal form (a
// minus sign for negatives), in code page 437, and reads back as the value.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/require.h"
#include "text/vell_cp_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    const auto number = static_cast<std::int64_t>(bits);

    const VellCPString text(number);
    char expected[24];
    const auto end = std::to_chars(expected, expected + sizeof expected, number).ptr;
    const std::string_view rendered(text.Text(), text.ByteLength());
    Require(rendered == std::string_view(expected, static_cast<std::size_t>(end - expected)), "the decimal form");
    Require(text.CodePage() == codepage::kAscii && text.CharCount() == rendered.size(), "code page 437");
    Require(text.Text()[text.ByteLength()] == '\0', "terminated");

    std::int64_t readBack = 0;
    const auto parsed = std::from_chars(rendered.data(), rendered.data() + rendered.size(), readBack);
    Require(parsed.ec == std::errc() && parsed.ptr == rendered.data() + rendered.size() && readBack == number,
            "reads back as the value");
    return 0;
}
